// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LazyGoodsTab.h"

#include <QtGlobal>

// Puts off making the frame until its grid, remembered cell or buttons are needed. Tab() then
// calls m_makeFrame, which must reach FrameMade before it returns, since that fills m_tab. Showing
// an indicator does not make the frame: the latest one waits in m_waitingLight until FrameMade
// passes it on.
LazyGoodsTab::LazyGoodsTab(std::function<TFrameSetTarn&()> makeFrame)
    : m_makeFrame(std::move(makeFrame))
{
}

void LazyGoodsTab::FrameMade(TFrameSetTarn& frame)
{
    m_tab.emplace(frame);
    if (m_waitingLight)
        m_tab->ShowScannerIndicator(m_waitingLight->Indicator, m_waitingLight->PortProblem);
    m_waitingLight.reset();
}

SetTarnGoodsTab& LazyGoodsTab::Tab() const
{
    if (!m_tab)
        m_makeFrame();
    Q_ASSERT(m_tab);
    return *m_tab;
}

StringGridModel& LazyGoodsTab::GoodsModel()
{
    return Tab().GoodsModel();
}

RememberedCell LazyGoodsTab::RememberedGoodsCell() const
{
    return Tab().RememberedGoodsCell();
}

void LazyGoodsTab::EnableKktButtons(bool enabled)
{
    Tab().EnableKktButtons(enabled);
}

void LazyGoodsTab::ShowScannerIndicator(const ScannerIndicator& indicator,
                                        const QString& portProblem)
{
    if (m_tab)
        m_tab->ShowScannerIndicator(indicator, portProblem);
    else
        m_waitingLight = Light{indicator, portProblem};
}
