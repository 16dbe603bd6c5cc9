#pragma once

#include "ConnectionSettings.h"

#include <QFrame>

class KktLink;
class Prompter;
class StringGridModel;

// The column and row of the cell selected last in a grid.
struct RememberedCell
{
    int Col = 1;
    int Row = 1;
};

// The editor of the Tarn parameter set: five tabs, each with one string grid.
class TFrameSetTarn final : public QFrame
{
    Q_OBJECT

public:
    TFrameSetTarn(Prompter& prompter, KktLink& link, const TStructSetting& settings,
                  QWidget* parent = nullptr);
    ~TFrameSetTarn() override;

    void InitGrids();
    void EnableKktButtons(bool enabled);
    // Hands the text of any open cell editor to its grid.
    void CommitEdits();

    StringGridModel& OperModel();
    StringGridModel& GoodsModel();
    StringGridModel& GroupsModel();
    StringGridModel& ClicheModel();
    StringGridModel& AgentsModel();

    RememberedCell OperCell() const;
    RememberedCell GoodsCell() const;
    RememberedCell GroupsCell() const;
    RememberedCell ClicheCell() const;
    RememberedCell AgentsCell() const;

private:
    Prompter& m_prompter;
    KktLink& m_link;
    const TStructSetting& m_settings;
    StringGridModel* m_oper;
    StringGridModel* m_goods;
    StringGridModel* m_groups;
    StringGridModel* m_cliche;
    StringGridModel* m_agents;
};
