#include "ui/scanner/SetTarnGoodsTab.h"

#include "widgets/CircleShape.h"
#include "ui/scanner/ScannerIndicatorColour.h"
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
    shape.SetBrushColor(ScannerIndicatorColour(indicator.ShapeColour));
    shape.setVisible(indicator.ShapeVisible);
    m_frame.ScannerLabel().setVisible(indicator.LabelVisible);
}
