#include "help/frmBrowser.h"

#include "core/mdlProgCode.h"
#include "help/WebMessages.h"
#include "help/WebRules.h"
#include "platform/web/WebControl.h"
#include "platform/widgets/Twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>

namespace help {

namespace {

constexpr int ToolBarTwips = 540;
constexpr int BrowserTop = 600;
constexpr int AddressRightMargin = 60; // the box ends this short of the window's edge
// The least the address box is given before the toolbar would fold it away: room for an address.
constexpr int AddressMinWidth = 3000;
constexpr int BrowserMargin = 50;
constexpr int KeyEnter = 13;
constexpr int KeyCtrlEnter = 10;

QFont addressFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

// The toolbar's buttons show the keyboard's focus as the program's other buttons do: a button's
// raised face in the style's focus outline, round the style's focus frame. Without it the style
// marks a focused tool button with the frame alone, a faint tinted box.
class FocusedToolButtonStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const State keyboardFocus = State_HasFocus | State_KeyboardFocusChange;
        if (control == CC_ToolButton && (option->state & keyboardFocus) == keyboardFocus) {
            QStyleOptionButton face;
            face.QStyleOption::operator=(*option);
            face.state |= State_Raised;
            proxy()->drawControl(CE_PushButtonBevel, &face, painter, widget);
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

} // namespace

frmBrowser::frmBrowser()
    : WebViewForm(QStringLiteral("frmBrowser"), webmsg::BrowserCaption), tbToolBar(new QToolBar(this)),
      Text1(new QLineEdit(tbToolBar)), cboAddress(new QComboBox(tbToolBar)),
      Timer1(makeClock(QStringLiteral("Timer1"))) {
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setFixedHeight(twips::toPixels(ToolBarTwips));
    const struct {
        const char* key;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {"Back", QStyle::SP_ArrowBack},   {"Forward", QStyle::SP_ArrowForward},
        {"Stop", QStyle::SP_BrowserStop}, {"Refresh", QStyle::SP_BrowserReload},
        {"Home", QStyle::SP_DirHomeIcon}, {"Search", QStyle::SP_FileDialogContentsView},
    };
    auto* buttonStyle = new FocusedToolButtonStyle;
    buttonStyle->setParent(tbToolBar);
    QWidget* previous = brwWebBrowser;
    for (const auto& b : buttons) {
        QAction* action = tbToolBar->addAction(style()->standardIcon(b.icon), QString());
        keyButton(action, QString::fromLatin1(b.key));
        // Tab reaches the buttons as every other control (a toolbar's buttons take no focus
        // unless told): from the page along the toolbar to the address box, and to the page again.
        QWidget* button = tbToolBar->widgetForAction(action);
        button->setFocusPolicy(Qt::TabFocus);
        button->setStyle(buttonStyle);
        setTabOrder(previous, button);
        previous = button;
    }
    connect(tbToolBar, &QToolBar::actionTriggered, this, &frmBrowser::tbToolBar_ButtonClick);

    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setText(webmsg::AddressLabel);
    Text1->setReadOnly(true);
    Text1->setFrame(false);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setFont(addressFont());
    QPalette palette = Text1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    Text1->setPalette(palette);
    Text1->setFixedWidth(Text1->fontMetrics().horizontalAdvance(Text1->text()) + 8);

    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setEditable(true);
    cboAddress->setInsertPolicy(QComboBox::NoInsert);
    cboAddress->setFont(addressFont());
    cboAddress->setAccessibleName(webmsg::AddressLabel);
    // Enter is taken wherever it comes to the box: the keyboard gives it to the box itself, which
    // hands it to its line edit's handler directly, past any filter there; a key sent to the line
    // edit itself comes there.
    cboAddress->installEventFilter(this);
    cboAddress->lineEdit()->installEventFilter(this);
    // A selection from code runs Click as well; the program's own selections are suppressed.
    connect(cboAddress, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || suppressClick_)
            return;
        clickSeen_ = true;
        cboAddress_Click();
    });
    // The user choosing the item already selected changes no index but is a Click too.
    connect(cboAddress, &QComboBox::activated, this, [this] {
        if (!std::exchange(clickSeen_, false))
            cboAddress_Click();
    });
    // The box takes the toolbar's room after the buttons and the label, whatever they need at the
    // platform's fonts and icon sizes; a width set beforehand could leave it none, and a widget
    // the toolbar cannot fit goes to its overflow menu, where a combo box does not show.
    cboAddress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cboAddress->setMinimumWidth(twips::toPixels(AddressMinWidth));
    auto* rightMargin = new QWidget(tbToolBar);
    rightMargin->setObjectName(QStringLiteral("AddressMargin"));
    rightMargin->setFixedWidth(twips::toPixels(AddressRightMargin));
    tbToolBar->addWidget(Text1);
    tbToolBar->addWidget(cboAddress);
    tbToolBar->addWidget(rightMargin);
    setTabOrder(previous, cboAddress);

    connect(Timer1, &QTimer::timeout, this, &frmBrowser::Timer1_Timer);

    connect(brwWebBrowser, &web::WebControl::DownloadBegin, this, &frmBrowser::brwWebBrowser_DownloadBegin);
    connect(brwWebBrowser, &web::WebControl::NavigateComplete2, this,
            &frmBrowser::brwWebBrowser_NavigateComplete2);
    connect(brwWebBrowser, &web::WebControl::NavigateError, this, &frmBrowser::brwWebBrowser_NavigateError);
    connect(brwWebBrowser, &web::WebControl::DocumentComplete, this,
            &frmBrowser::brwWebBrowser_DocumentComplete);
}

void frmBrowser::Navigate(const QString& url) {
    goTo(isWebAddress(url) ? std::optional<QString>(url) : std::nullopt);
}

void frmBrowser::goTo(const std::optional<QString>& url) {
    if (url) {
        brwWebBrowser->Navigate(*url);
        return;
    }
    navError = true;
    ShowNavigationResult();
}

void frmBrowser::Form_Load() {
    navError = false;
    step = 0;
    Timer1->start();
}

void frmBrowser::Form_Resize() {
    const int statusTwips = placeStatusBar();
    const int innerHeight = twips::fromPixels(height());
    // The address box follows the buttons and ends near the window's right edge (the toolbar
    // gives it the room left).
    tbToolBar->setGeometry(0, 0, width(), twips::toPixels(ToolBarTwips));
    placeBrowser(BrowserTop, innerHeight - (ToolBarTwips + statusTwips) - BrowserMargin);
}

void frmBrowser::brwWebBrowser_DownloadBegin() {
    step = 0;
    setPanels(webmsg::Loading, QString());
    Timer1->start();
    navError = false;
}

void frmBrowser::brwWebBrowser_NavigateComplete2(const QString& url) {
    showAddress(url);
}

// The box's text counts as typed from the user's first edit until it is opened (Enter or a
// choice from the list), which the line edit's modified mark follows.
void frmBrowser::showAddress(const QString& text) {
    if (!cboAddress->lineEdit()->isModified())
        cboAddress->setEditText(text);
}

void frmBrowser::brwWebBrowser_NavigateError(const QString&) {
    navError = true;
}

void frmBrowser::brwWebBrowser_DocumentComplete() {
    ShowNavigationResult();
}

void frmBrowser::ShowNavigationResult() {
    if (navError) {
        Timer1->stop();
        setPanels(webmsg::Error, QString());
        return;
    }
    const QString location = brwWebBrowser->LocationURL();
    // Refilling the list and choosing its first item rewrite the box's text: what the user is
    // typing there goes back, with the cursor where it stood.
    QLineEdit* edit = cboAddress->lineEdit();
    const bool typing = edit->isModified();
    const QString typed = edit->text();
    const int cursor = edit->cursorPosition();
    QStringList history;
    for (int i = 0; i < cboAddress->count(); ++i)
        history << cboAddress->itemText(i);
    const QStringList updated = historyAfter(history, location);
    if (updated != history) {
        suppressClick_ = true;
        cboAddress->clear();
        cboAddress->addItems(updated);
        cboAddress->setCurrentIndex(0);
        suppressClick_ = false;
    } else if (!location.isEmpty() && cboAddress->currentIndex() != 0) {
        suppressClick_ = true;
        cboAddress->setCurrentIndex(0);
        suppressClick_ = false;
    }
    if (typing) {
        if (edit->text() != typed) {
            edit->setText(typed);
            edit->setCursorPosition(cursor);
        }
        edit->setModified(true);
    }
    setPanels(webmsg::Complete, location);
    Timer1->stop();
}

void frmBrowser::Timer1_Timer() {
    if (animate() && !brwWebBrowser->Busy())
        ShowNavigationResult();
}

void frmBrowser::cboAddress_Click() {
    if (suppressClick_)
        return;
    cboAddress->lineEdit()->setModified(false);
    Timer1->start();
    goTo(typedAddress(cboAddress->currentText()));
}

bool frmBrowser::cboAddress_KeyPress(int KeyAscii) {
    if (cboAddress->currentText().isEmpty())
        return false;
    if (KeyAscii == KeyEnter) {
        cboAddress_Click();
    } else if (KeyAscii == KeyCtrlEnter) {
        cboAddress->setEditText(completeAddress(cboAddress->currentText()));
        cboAddress_Click();
    } else {
        return false;
    }
    navError = false;
    return true;
}

QWidget* frmBrowser::firstInput() const {
    return cboAddress;
}

bool frmBrowser::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == cboAddress || watched == cboAddress->lineEdit()) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const bool ctrl = key->modifiers() & Qt::ControlModifier;
            // Enter is the box's own key: it never reaches the form's default button.
            cboAddress_KeyPress(ctrl ? KeyCtrlEnter : KeyEnter);
            return true;
        }
    }
    return WebViewForm::eventFilter(watched, event);
}

void frmBrowser::tbToolBar_ButtonClick(QAction* button) {
    Timer1->start();
    const QString key = button->objectName();
    if (browserButton(key, Timer1))
        return;
    if (key == QLatin1String("Home"))
        Navigate(mdlProgCode::BrowserHomeUrl);
    else if (key == QLatin1String("Search"))
        Navigate(mdlProgCode::SearchUrl);
}

} // namespace help
