/*
 * Creates the five grid models of the parameter editor and hands them out by reference. The models
 * are children of the frame, so Qt deletes them with it and the references must not be kept
 * longer. Their sizes count the heading row and the label column: 6001 goods rows hold items 1 to
 * 6000.
 */
#include "TFrameSetTarn.h"

#include "StringGridModel.h"

// The prompter, link and settings are kept as references and must outlive the frame.
// TarnGridLayout::Fill asserts these same model sizes.
TFrameSetTarn::TFrameSetTarn(Prompter& prompter, KktLink& link, const TStructSetting& settings,
                             QWidget* parent)
    : QFrame(parent), m_prompter(prompter), m_link(link), m_settings(settings),
      m_oper(new StringGridModel(9, 7, this)), m_goods(new StringGridModel(6, 6001, this)),
      m_groups(new StringGridModel(7, 9, this)), m_cliche(new StringGridModel(3, 22, this)),
      m_agents(new StringGridModel(3, 13, this))
{
    setObjectName(QStringLiteral("FrameSetTarn"));
}

TFrameSetTarn::~TFrameSetTarn() = default;

void TFrameSetTarn::InitGrids() {}

void TFrameSetTarn::EnableKktButtons(bool /*enabled*/) {}

void TFrameSetTarn::CommitEdits() {}

StringGridModel& TFrameSetTarn::OperModel() { return *m_oper; }
StringGridModel& TFrameSetTarn::GoodsModel() { return *m_goods; }
StringGridModel& TFrameSetTarn::GroupsModel() { return *m_groups; }
StringGridModel& TFrameSetTarn::ClicheModel() { return *m_cliche; }
StringGridModel& TFrameSetTarn::AgentsModel() { return *m_agents; }

RememberedCell TFrameSetTarn::OperCell() const { return {}; }
RememberedCell TFrameSetTarn::GoodsCell() const { return {}; }
RememberedCell TFrameSetTarn::GroupsCell() const { return {}; }
RememberedCell TFrameSetTarn::ClicheCell() const { return {}; }
RememberedCell TFrameSetTarn::AgentsCell() const { return {}; }
