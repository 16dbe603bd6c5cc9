// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology finds in the windows: every control the keyboard
// reaches and every grid has a name, and the scanner indicator tells its state
// in words. The windows are walked through the accessibility tree offscreen, as
// a screen reader walks them.
#include "ScannerPty.h"
#include "ScriptedPrompter.h"
#include "app/TFormMain.h"
#include "app/TFormSett.h"
#include "common/ConnectionSettings.h"
#include "link/KktLink.h"
#include "link/SerialPortTransport.h"
#include "ui/gsm/TFrameGsmSetting.h"
#include "ui/params/TFrameSetTarn.h"
#include "ui/scanner/TFormScannerSetting.h"
#include "widgets/CircleShape.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kOperatorsTab = 0;
constexpr int kGoodsTab = 1;

enum class Window
{
    Main,
    ConnectionSettings,
    ScannerSettings
};

bool IsGrid(QAccessible::Role role)
{
    return role == QAccessible::Table || role == QAccessible::Tree || role == QAccessible::List;
}

QString Describe(QAccessibleInterface& node)
{
    const QObject* object = node.object();
    QString name = object ? object->objectName() : QString();
    if (name.isEmpty())
        name = object ? QString::fromLatin1(object->metaObject()->className()) : u"?"_s;
    return name + u'[' + QString::number(node.role(), 16) + u']';
}

// Every focusable control and grid below node without a name, by its path. Grids
// are not entered: their cells are named by their contents.
void FindNameless(QAccessibleInterface& node, const QString& path, QStringList& nameless)
{
    for (int i = 0; i < node.childCount(); ++i) {
        QAccessibleInterface* child = node.child(i);
        if (!child)
            continue;
        const QString here = path + u'/' + Describe(*child);
        const bool grid = IsGrid(child->role());
        if ((child->state().focusable || grid) &&
            child->text(QAccessible::Name).trimmed().isEmpty())
            nameless.append(here);
        if (!grid)
            FindNameless(*child, here, nameless);
    }
}

// A program folder with a scanner set on a pseudo-terminal, and the windows on it.
struct Fixture
{
    Fixture()
    {
        QFile scanCfg(dir.filePath(u"Scan.cfg"_s));
        if (scanCfg.open(QIODevice::WriteOnly))
            scanCfg.write("[CURRENT]\r\nModelName=Optic X-9300 (RS-232)\r\nComPort=" +
                          pty.PortName().toLatin1() + "\r\nSpeedPort=9600\r\n");
    }

    // The window shown, with everything in it there to be found.
    std::unique_ptr<QWidget> Open(Window window)
    {
        std::unique_ptr<QWidget> shown;
        switch (window) {
        case Window::Main: {
            auto main = std::make_unique<TFormMain>(
                dir.path(), prompter, [](const QString&) { return QStringList{u"COM1"_s}; });
            main->show();
            // Both frames, made hidden as on first use.
            main->GsmFrame();
            main->SetTarnFrame();
            shown = std::move(main);
            break;
        }
        case Window::ConnectionSettings:
            shown = std::make_unique<TFormSett>(QStringList{u"COM1"_s, u"COM2"_s}, settings, link,
                                                prompter);
            shown->show();
            break;
        case Window::ScannerSettings:
            shown = TFormScannerSetting::Create(dir.path(), prompter);
            if (shown)
                shown->show();
            break;
        }
        return shown;
    }

    QTemporaryDir dir;
    ScannerPty pty{dir.path()};
    ScriptedPrompter prompter;
    TStructSetting settings;
    SerialPortTransport transport{dir.path()};
    KktLink link{transport};
};

} // namespace

class TestAccessibility final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyControlHasAName_data();
    void everyControlHasAName();
    void indicatorTellsItsStateInWords();
    void cellEditorsNameTheirCell_data();
    void cellEditorsNameTheirCell();
};

void TestAccessibility::everyControlHasAName_data()
{
    QTest::addColumn<Window>("window");
    QTest::newRow("main window with both frames") << Window::Main;
    QTest::newRow("connection settings") << Window::ConnectionSettings;
    QTest::newRow("scanner settings") << Window::ScannerSettings;
}

void TestAccessibility::everyControlHasAName()
{
    QFETCH(Window, window);
    Fixture fixture;
    QVERIFY(fixture.pty.IsReady());
    const std::unique_ptr<QWidget> shown = fixture.Open(window);
    QVERIFY(shown);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(shown.get());
    QVERIFY(root);

    QStringList nameless;
    FindNameless(*root, Describe(*root), nameless);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(u"\n"_s)));

    // The walk reaches what it must judge: the range boxes, the item box, the grids.
    if (window == Window::Main) {
        for (const QString& name : {u"Edit1"_s, u"Edit11"_s, u"SGBase"_s, u"sgGsm"_s}) {
            auto* widget = shown->findChild<QWidget*>(name);
            QVERIFY2(widget, qPrintable(name));
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(node && !node->text(QAccessible::Name).isEmpty(), qPrintable(name));
        }
    }
}

void TestAccessibility::indicatorTellsItsStateInWords()
{
    Fixture fixture;
    QVERIFY(fixture.pty.IsReady());
    const std::unique_ptr<QWidget> shown = fixture.Open(Window::Main);
    auto& window = static_cast<TFormMain&>(*shown);
    auto* tabs = window.SetTarnFrame()->findChild<QTabWidget*>(u"PageControl1"_s);
    QAccessibleInterface* shape = QAccessible::queryAccessibleInterface(
        window.SetTarnFrame()->findChild<CircleShape*>(u"Shape1"_s));
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(
        window.SetTarnFrame()->findChild<QLabel*>(u"Label14"_s));
    QVERIFY(shape && label);
    const auto told = [&] {
        const QString description = shape->text(QAccessible::Description);
        return description == label->text(QAccessible::Description) &&
                       description == shape->object()->property("toolTip").toString()
                   ? description
                   : u"<shape, label and tooltip differ>"_s;
    };

    // Before the goods tab was ever shown: set, but not reading.
    QCOMPARE(told(), u"Сканер штрих-кода: пауза, коды не читаются"_s);
    QCOMPARE(shape->text(QAccessible::Name), u"Сканер штрих-кода"_s);

    window.ShowFrame(window.SetTarnFrame());
    tabs->setCurrentIndex(kGoodsTab);
    QCOMPARE(told(), u"Сканер штрих-кода: читает коды"_s);

    tabs->setCurrentIndex(kOperatorsTab);
    QCOMPARE(told(), u"Сканер штрих-кода: пауза, коды не читаются"_s);

    fixture.pty.Unplug();
    tabs->setCurrentIndex(kGoodsTab);
    QCOMPARE(told(), u"Сканер штрих-кода: порт не открыт"_s);
}

void TestAccessibility::cellEditorsNameTheirCell_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("tab"); // -1: the GSM frame
    QTest::newRow("operators") << u"sgOper"_s << 0;
    QTest::newRow("goods") << u"SGBase"_s << 1;
    QTest::newRow("groups") << u"sgUsl"_s << 2;
    QTest::newRow("GSM") << u"sgGsm"_s << -1;
}

// A cell's editor, a line or a drop-down list, is named by the column's heading
// (in the GSM grid, by the row's label), so assistive technology says what is
// being typed or chosen.
void TestAccessibility::cellEditorsNameTheirCell()
{
    QFETCH(QString, grid);
    QFETCH(int, tab);
    Fixture fixture;
    const std::unique_ptr<QWidget> shown = fixture.Open(Window::Main);
    auto& window = static_cast<TFormMain&>(*shown);
    const bool gsm = tab < 0;
    window.ShowFrame(gsm ? static_cast<QWidget*>(window.GsmFrame()) : window.SetTarnFrame());
    if (!gsm)
        window.SetTarnFrame()->findChild<QTabWidget*>(u"PageControl1"_s)->setCurrentIndex(tab);
    auto* view = window.findChild<QTableView*>(grid);
    QVERIFY(view && view->isVisible());
    const QAbstractItemModel& cells = *view->model();

    int editors = 0;
    for (int column = 1; column < cells.columnCount(); ++column) {
        const QModelIndex cell = cells.index(1, column);
        view->setCurrentIndex(cell);
        view->edit(cell);
        QWidget* editor = view->indexWidget(cell);
        if (!editor)
            continue; // a column that takes no typing
        ++editors;
        const QString expected =
            (gsm ? cells.index(1, 0) : cells.index(0, column)).data().toString();
        QVERIFY(!expected.isEmpty());
        // On Linux a drop-down's accessible name is its value: its name goes to
        // the list it opens.
        auto* dropDown = qobject_cast<QComboBox*>(editor);
        QWidget* named = dropDown ? dropDown->view() : editor;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(named);
        QVERIFY(node);
        QCOMPARE(node->text(QAccessible::Name), expected);
        QCOMPARE(editor->accessibleName(), expected);
    }
    QVERIFY(editors > 0);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
