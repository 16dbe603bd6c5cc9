// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TFormVersion.h"

#include "widgets/ClickablePanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a fixed-size card whose parts stand at pixel positions, with a picture painted in code
// rather than loaded. The constructor lays out the whole card; ShowSettingsFile may then add a
// label in the space left of the OK panel. A click on that panel and the Enter key both end in
// Panel2Click, which shows the card pressed in and accepts the dialog. Focus is put on the inner
// panel, which leaves key presses to the dialog.
const QColor kNavy(0, 0, 128);

// Sets the Window role alone. It shows only on widgets that fill their own background, so the
// users of this palette also turn on autoFillBackground.
QPalette Background(const QColor& color)
{
    QPalette palette;
    palette.setColor(QPalette::Window, color);
    return palette;
}

QFrame* Panel(const QString& name, const QRect& geometry, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    panel->setAutoFillBackground(true);
    panel->setPalette(Background(Qt::white));
    return panel;
}

// The program's picture: a register printing a receipt, with the radio waves of
// its GSM/Wi-Fi module.
QPixmap VersionPicture()
{
    QPixmap picture(139, 76);
    // A new pixmap has undefined contents until it is filled.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // Receipt coming out of the top.
    painter.setPen(QPen(QColor(120, 120, 120), 1));
    painter.setBrush(QColor(250, 250, 240));
    // The half-pixel offsets centre a one-pixel pen on whole pixels, which keeps the edges sharp
    // under antialiasing.
    painter.drawRect(QRectF(30.5, 4.5, 34, 30));
    painter.setPen(QPen(QColor(150, 150, 150), 1));
    // Four printed lines at heights 11, 16, 21 and 26, their right ends alternating between 60 and
    // 52 to look like text.
    for (int line = 0; line < 4; ++line)
        painter.drawLine(QPointF(35, 11 + line * 5), QPointF(60 - (line % 2) * 8, 11 + line * 5));

    // Body.
    QLinearGradient body(0, 28, 0, 72);
    body.setColorAt(0, QColor(70, 90, 170));
    body.setColorAt(1, kNavy);
    painter.setPen(QPen(kNavy.darker(130), 1));
    painter.setBrush(body);
    // Painted after the receipt, which reaches down to 34.5: the body starts at 28.5 and hides the
    // lower end, so the paper seems to come out of it.
    painter.drawRoundedRect(QRectF(8.5, 28.5, 80, 43), 6, 6);

    // Display and keys.
    painter.setBrush(QColor(170, 220, 170));
    painter.setPen(QPen(QColor(20, 40, 20), 1));
    painter.drawRect(QRectF(15.5, 34.5, 36, 10));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 230, 240));
    // Keys of 5.5 at a step of 7.5 leave gaps of 2. The last column ends at 56 + 22.5 + 5.5 = 84,
    // inside the body's right edge at 88.5.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            painter.drawRoundedRect(QRectF(56 + column * 7.5, 34 + row * 7.5, 5.5, 5.5), 1, 1);
    painter.setBrush(QColor(220, 60, 60));
    painter.drawRect(QRectF(15, 52, 36, 3));

    // Antenna and waves.
    painter.setPen(QPen(kNavy, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(80, 28), QPointF(96, 12));
    painter.setBrush(kNavy);
    painter.drawEllipse(QPointF(96, 12), 2.5, 2.5);
    painter.setBrush(Qt::NoBrush);
    // Arcs of radius 7, 14 and 21 around the antenna's tip, fading outwards with an alpha of 205,
    // 155 and 105.
    for (int wave = 1; wave <= 3; ++wave) {
        painter.setPen(QPen(QColor(0, 110, 200, 255 - wave * 50), 2, Qt::SolidLine, Qt::RoundCap));
        const qreal radius = 7.0 * wave;
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // this one runs from -30 to 60 degrees.
        painter.drawArc(QRectF(96 - radius, 12 - radius, 2 * radius, 2 * radius), -30 * 16,
                        90 * 16);
    }
    painter.setPen(kNavy);
    QFont font(u"Arial"_s);
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(92, 50, 46, 22), Qt::AlignCenter, u"ККТ"_s);
    return picture;
}

} // namespace

TFormVersion::TFormVersion(const QString& versionText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(u"FormVersion"_s);
    setFixedSize(304, 158);
    setAutoFillBackground(true);
    setPalette(Background(kNavy));

    // Leaves a three-pixel navy border of the dialog visible. The size must be fixed before this,
    // as rect() is read here.
    QFrame* panel1 = Panel(u"Panel1"_s, rect().adjusted(3, 3, -3, -3), this);
    m_outerPanel = panel1;

    m_innerPanel = Panel(u"Panel3"_s, QRect(5, 5, 289, 113), panel1);
    m_innerPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // A QFrame takes no focus by default, and showEvent relies on this panel taking it.
    m_innerPanel->setFocusPolicy(Qt::StrongFocus);

    auto* image = new QLabel(m_innerPanel);
    image->setObjectName(u"Image1"_s);
    image->setGeometry(8, 0, 161, 89);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(VersionPicture());

    auto* caption = new QLabel(u"Версия продукта:"_s, m_innerPanel);
    caption->setObjectName(u"Label1"_s);
    // At its place unless the font is too wide for it there.
    caption->adjustSize();
    // The panel is 289 wide: a caption of 90 stays at 184, one of 110 moves left to 289 - 110 - 6
    // = 173.
    caption->move(std::min(184, m_innerPanel->width() - caption->width() - 6), 32);

    m_versionLabel = new QLabel(versionText, m_innerPanel);
    m_versionLabel->setObjectName(u"Label2"_s);
    QFont versionFont = m_versionLabel->font();
    versionFont.setPixelSize(16);
    m_versionLabel->setFont(versionFont);
    QPalette navyText = m_versionLabel->palette();
    navyText.setColor(QPalette::WindowText, kNavy);
    m_versionLabel->setPalette(navyText);
    m_versionLabel->setGeometry(192, 48, 92, 20);

    auto* okPanel = new ClickablePanel(panel1);
    okPanel->setObjectName(u"Panel2"_s);
    okPanel->setGeometry(149, 125, 145, 25);
    okPanel->setAutoFillBackground(true);
    okPanel->setPalette(Background(Qt::white));
    okPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* ok = new QLabel(u"OK"_s, okPanel);
    ok->setGeometry(okPanel->rect());
    ok->setAlignment(Qt::AlignCenter);
    QFont okFont = ok->font();
    okFont.setBold(true);
    ok->setFont(okFont);
    ok->setPalette(navyText);
    connect(okPanel, &ClickablePanel::clicked, this, &TFormVersion::Panel2Click);
}

// Meant for one call per window, as each call adds another label at the same place. The label ends
// at 145, just before the OK panel at 149.
void TFormVersion::ShowSettingsFile(const QString& fileName)
{
    auto* label = new QLabel(m_outerPanel);
    label->setObjectName(u"SettingsFileLabel"_s);
    label->setGeometry(5, 120, 140, 30);
    QFont small = label->font();
    small.setPixelSize(10);
    label->setFont(small);
    // The font is set before the path is measured, so the shortening fits the small text. Cutting
    // the middle keeps the start of the path and the file name; the tooltip and the accessible
    // description carry it whole.
    const QString shown = QDir::toNativeSeparators(fileName);
    label->setText(u"Настройки:\n"_s +
                   label->fontMetrics().elidedText(shown, Qt::ElideMiddle, label->width()));
    label->setToolTip(shown);
    label->setAccessibleName(u"Файл настроек"_s);
    label->setAccessibleDescription(shown);
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    label->show();
}

void TFormVersion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_innerPanel->setFocus();
}

void TFormVersion::keyPressEvent(QKeyEvent* event)
{
    // The OK panel is no push button, so QDialog would find nothing to click on Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Panel2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormVersion::Panel2Click()
{
    m_innerPanel->setFrameShadow(QFrame::Sunken);
    // The frame change merely schedules a repaint; handling events here lets the pressed look
    // appear before accept hides the window.
    QCoreApplication::processEvents();
    accept();
}
