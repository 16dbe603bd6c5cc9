#include "ui/scanner/SetTarnGoodsTab.h"

#include "widgets/CircleShape.h"
#include "ui/scanner/ScannerIndicatorColour.h"
#include "ui/scanner/ScannerIndicatorText.h"
#include "ui/params/TFrameSetTarn.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

SetTarnGoodsTab::SetTarnGoodsTab(TFrameSetTarn& frame)
    : m_frame(frame), m_shape1(frame.findChild<CircleShape*>(u"Shape1"_s)),
      m_label14(frame.findChild<QLabel*>(u"Label14"_s))
{
    Q_ASSERT(m_shape1 && m_label14);
}

StringGridModel& SetTarnGoodsTab::GoodsModel()
{
    return m_frame.GoodsModel();
}

RememberedCell SetTarnGoodsTab::RememberedGoodsCell() const
{
    return m_frame.GoodsCell();
}

void SetTarnGoodsTab::EnableKktButtons(bool enabled)
{
    m_frame.EnableKktButtons(enabled);
}

void SetTarnGoodsTab::ShowScannerIndicator(const ScannerIndicator& indicator)
{
    m_shape1->SetBrushColor(ScannerIndicatorColour(indicator.ShapeColour));
    const QString state = ScannerIndicatorText(indicator.ShapeColour);
    for (QWidget* part : {static_cast<QWidget*>(m_shape1), static_cast<QWidget*>(m_label14)}) {
        part->setToolTip(state);
        part->setAccessibleDescription(state);
    }
    m_shape1->setVisible(indicator.ShapeVisible);
    m_label14->setVisible(indicator.LabelVisible);
}
