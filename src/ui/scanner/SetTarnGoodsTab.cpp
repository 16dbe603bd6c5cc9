#include "ui/scanner/SetTarnGoodsTab.h"

#include "widgets/CircleShape.h"
#include "ui/scanner/ScannerIndicatorColour.h"
#include "ui/scanner/ScannerIndicatorText.h"
#include "ui/params/TFrameSetTarn.h"

#include <QLabel>

SetTarnGoodsTab::SetTarnGoodsTab(TFrameSetTarn& frame) : m_frame(frame) {}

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
    CircleShape& shape = m_frame.ScannerShape();
    QLabel& label = m_frame.ScannerLabel();
    shape.SetBrushColor(ScannerIndicatorColour(indicator.ShapeColour));
    const QString state = ScannerIndicatorText(indicator.ShapeColour);
    for (QWidget* part : {static_cast<QWidget*>(&shape), static_cast<QWidget*>(&label)}) {
        part->setToolTip(state);
        part->setAccessibleDescription(state);
    }
    shape.setVisible(indicator.ShapeVisible);
    label.setVisible(indicator.LabelVisible);
}
