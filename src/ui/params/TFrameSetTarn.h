// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/ConnectionSettings.h"
#include "link/KktLink.h"
#include "params/RememberedCell.h"
#include "params/TarnGrid.h"
#include "params/TransferSection.h"
#include "params/TransferSession.h"
#include "snapshot/SnapshotKey.h"

#include <QFrame>
#include <array>
#include <optional>

class CircleShape;
struct ExchangeResult;
class QBoxLayout;
class Prompter;
class QLabel;
class QLineEdit;
class QMenu;
class QKeyEvent;
class QMouseEvent;
class QPushButton;
class QTabWidget;
class StringGridModel;
class TarnGridView;
class TransferGuard;
class VerifyAfterWriteSetting;

// The editor of the Tarn parameter set: five tabs, each with one string grid and
// its range boxes, and the buttons that write the active tab to the register or
// read it back. The grids are the only working copy of the parameter set.
class TFrameSetTarn final : public QFrame
{
    Q_OBJECT

public:
    TFrameSetTarn(Prompter& prompter, KktLink& link, const TStructSetting& settings,
                  QWidget* parent = nullptr);

    // Headings, widths, row labels and defaults of the five grids; the first tab
    // becomes the active one.
    void InitGrids();
    // Enables or disables "Очистить базу в ККТ", "Записать в ККТ",
    // "Записать изменённые" and "Прочитать из ККТ".
    void EnableKktButtons(bool enabled);
    // Hands the text of any open cell editor to its grid. Everything that reads
    // the grids calls it first, so that what the user sees is what is read.
    void CommitEdits();
    // True while a write or read of a tab runs. Events are processed between its
    // commands, so the window must not be closed then: it waits for
    // TransferFinished.
    bool IsTransferring() const;
    // Ends a running write or read after the command under way, as "Прервать" does.
    void StopTransfer();
    // "Проверить после записи".
    bool VerifyAfterWrite() const;
    void SetVerifyAfterWrite(bool on);
    // The box shows the window's one setting rather than the frame's own.
    void FollowVerifySetting(VerifyAfterWriteSetting& setting);
    // The workbook reader program of the Excel import; by default the one
    // installed beside the running program.
    void SetXlsReaderProgram(const QString& program) { m_xlsReaderProgram = program; }

    StringGridModel& OperModel() { return Model(TarnGrid::Oper); }
    StringGridModel& GoodsModel() { return Model(TarnGrid::Goods); }
    StringGridModel& GroupsModel() { return Model(TarnGrid::Groups); }
    StringGridModel& ClicheModel() { return Model(TarnGrid::Cliche); }
    StringGridModel& AgentsModel() { return Model(TarnGrid::Agents); }

    RememberedCell OperCell() const { return Cell(TarnGrid::Oper); }
    RememberedCell GoodsCell() const { return Cell(TarnGrid::Goods); }
    RememberedCell GroupsCell() const { return Cell(TarnGrid::Groups); }
    RememberedCell ClicheCell() const { return Cell(TarnGrid::Cliche); }
    RememberedCell AgentsCell() const { return Cell(TarnGrid::Agents); }

    // The goods tab's scanner light Shape1 and its label Label14.
    CircleShape& ScannerShape() { return *m_shape1; }
    QLabel& ScannerLabel() { return *m_label14; }

Q_SIGNALS:
    // The goods tab has become visible: the scanner reader may start.
    void goodsTabShown();
    // Another tab has become visible. Once start-up has finished, the scanner
    // code stops the reader on it.
    void otherTabShown();
    // A write or read of a tab has ended, whatever its outcome.
    void TransferFinished();
    // The user has turned "Проверить после записи" on or off.
    void VerifyAfterWriteChanged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One tab: its grid and the range boxes that choose the rows to write or read.
    struct Tab
    {
        StringGridModel* Cells = nullptr;
        TarnGridView* Grid = nullptr;
        QWidget* Sheet = nullptr;
        QLineEdit* From = nullptr;
        QLineEdit* To = nullptr;
        // The tab's other boxes and buttons, in the order Tab visits them.
        QList<QWidget*> Controls;
    };

    StringGridModel& Model(TarnGrid grid) { return *m_tabs[std::size_t(grid)].Cells; }
    RememberedCell Cell(TarnGrid grid) const;
    Tab& TabOf(TarnGrid grid) { return m_tabs[std::size_t(grid)]; }

    struct TabDesign;
    void BuildTab(const TabDesign& design);
    void NameForAssistiveTechnology(Tab& tab, const QString& caption, QLabel& fromLabel,
                                    QLabel& toLabel);
    void BuildGoodsControls(QBoxLayout& rangeRow, QBoxLayout& sheetLayout);
    void OrderTabStops();

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Transfer(KktMode mode);
    // The end of a run of a tab's grid: its failure or its differences.
    void ShowOutcome(TarnGrid grid, StringGridModel& cells, const TransferOutcome& outcome);
    // "Записать изменённые": the goods as far as they differ from what the
    // register was last seen holding; when that cannot be trusted, the whole
    // base is offered instead.
    void WriteChangedClick();
    // "Отменить последнюю запись": the items the last such write overwrote,
    // back as they were, the same way.
    void UndoLastWriteClick();
    // The changed-only write or its undo up to its end; true when the user
    // chose the whole write instead.
    bool RunChangedWrite(bool undo);
    // The register the goods tab's snapshot is kept for.
    SnapshotKey GoodsSnapshotKey() const;
    // True for a valid range. Otherwise it has told the user and put the focus
    // in the box at fault, or, when a box holds no number, ends silently.
    bool CheckRange(QLineEdit& from, QLineEdit& to, int maximum);
    // Selects the cell a write refused and says what is wrong with it.
    void ShowRefusal(Tab& tab, const TransferSection::Refusal& refusal);
    // Shows what a file operation has to say: its error, or its information text.
    void Report(const ExchangeResult& result);
    void Button6Click();
    void Button7MouseUp(QMouseEvent& event);
    // The keyboard's way to the menu of "1C: Предприятие": Space, Enter or
    // Alt+Down on the button. True when the key opened it.
    bool Button7KeyDown(const QKeyEvent& event);
    void N11Click();
    void N12Click();
    void N1xls1Click();
    // The goods to a spreadsheet file (*.xlsx or *.csv) the user chooses.
    void exportGoodsToSpreadsheet(const QString& filter, const QString& suffix);
    void TabSheet2Show();
    void OtherTabSheetShow();

    Prompter& m_prompter;
    // The register and its connection, for the write, read and clear buttons.
    KktLink& m_link;
    const TStructSetting& m_settings;

    std::array<Tab, 5> m_tabs;
    QTabWidget* m_pageControl;
    TransferGuard* m_transfer;
    QPushButton* m_button3;
    QPushButton* m_button4;
    QPushButton* m_writeChanged;
    QPushButton* m_button5 = nullptr;
    QPushButton* m_button7 = nullptr;
    QLineEdit* m_edit11 = nullptr;
    CircleShape* m_shape1 = nullptr;
    QLabel* m_label14 = nullptr;
    QMenu* m_popupMenu = nullptr;
    QString m_xlsReaderProgram;
    // Every write and read of a tab, and where the last one that did not finish
    // left off.
    TransferSession m_session;
};
