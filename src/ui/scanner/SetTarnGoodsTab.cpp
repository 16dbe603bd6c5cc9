// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/scanner/SetTarnGoodsTab.h"

#include "scanner/ScannerIndicator.h"
#include "ui/params/TFrameSetTarn.h"
#include "ui/scanner/ScannerIndicatorColour.h"
#include "ui/scanner/ScannerIndicatorText.h"
#include "widgets/CircleShape.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

// Lets the scanner code work on the goods tab through ScannerGoodsTab. Most calls are passed
// straight to the frame, which is held by reference and so must outlive this object.
// ShowScannerIndicator does more: it turns one state into a brush colour, a text and the
// visibility of two widgets.
SetTarnGoodsTab::SetTarnGoodsTab(TFrameSetTarn& frame) : m_frame(frame)
{
    // The indicator as the frame is designed, told in words from the start.
    ShowScannerIndicator(ScannerIndicator(), QString());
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

void SetTarnGoodsTab::ShowScannerIndicator(const ScannerIndicator& indicator,
                                           const QString& portProblem)
{
    CircleShape& shape = m_frame.ScannerShape();
    QLabel& label = m_frame.ScannerLabel();
    shape.SetBrushColor(ScannerIndicatorColour(indicator.ShapeColour));
    QString state = ScannerIndicatorText(indicator.ShapeColour);
    // A port problem goes on a second line under the state; without one the state stands alone.
    if (!portProblem.isEmpty())
        state += u"\r\n"_s + portProblem;
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* part : {static_cast<QWidget*>(&shape), static_cast<QWidget*>(&label)}) {
        part->setToolTip(state);
        part->setAccessibleDescription(state);
    }
    shape.setVisible(indicator.ShapeVisible);
    label.setVisible(indicator.LabelVisible);
}
