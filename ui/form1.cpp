// SPDX-License-Identifier: MIT
#include "ui/form1.h"

#include "core/conversioncycle.h"
#include "handoff/handoffplan.h"
#include "platform/codepage.h"
#include "platform/httpclient.h"
#include "platform/messagebox.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/desktopnotifier.h"
#include "platform/qt/trayicon.h"
#include "platform/qt/urlopener.h"
#include "platform/settings.h"
#include "ui/appinfo.h"
#include "ui/aria2actions.h"
#include "ui/artwork.h"
#include "ui/batchoffer.h"
#include "ui/buttonfactory.h"
#include "ui/linecontrol.h"
#include "ui/linkchecknote.h"
#include "ui/netdiskactions.h"
#include "ui/rememberedstate.h"
#include "ui/settingsactions.h"
#include "ui/titlenote.h"
#include "ui/uistyle.h"
#include "ui/watchnotices.h"
#include "ui/windowpalette.h"
#include "ui/windowtexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace kolvenar {

namespace {

// Builds the main window and keeps its address boxes in step with the clipboard. The constructor
// makes the controls and helpers; load() then applies the settings, opens the network sessions and
// starts the timer. On each timeout tick() reads boxes and clipboard into an AddressBoard, runs
// the conversion on it, writes the result back and tells the batch offer, the notices and the link
// check. Clicks go from handOff() to handOffText(), which asks PlanHandOff() whether to open a
// handler, use aria2 or show a note. Box number n is stored in m_text[n - 1] throughout.
constexpr int kTickMilliseconds = 1800;
// The formats of `Text2`...`Text5`.
constexpr LinkFormat kBoxFormats[] = {LinkFormat::Thunder, LinkFormat::FlashGet, LinkFormat::QQ,
                                      LinkFormat::RayFile};
constexpr QColor kGreen{0, 128, 0}; // &H00008000&

// Buttons all share one size: 1215 x 255 twips.
constexpr int kButtonWidthTwips = 1215;
constexpr int kButtonHeightTwips = 255;

// Writes one converted value into its box. writeBoard() sends the five address boxes through here
// on every tick that does any work, changed or not, so the comparison below decides whether a box
// is touched at all.
void WriteIfChanged(QLineEdit* box, const std::u16string& text)
{
    // Rewriting an unchanged box would throw away the user's cursor and selection on
    // every tick.
    const QStringView value(text.data(), static_cast<qsizetype>(text.size()));
    if (box->text() == value)
        return;
    box->setText(value.toString());
    // A link or an address is read from its scheme: show the start, not the tail that
    // setText scrolls to.
    box->setCursorPosition(0);
}

// Qt delivers the release to the widget that received the press, even when the pointer has left it
// by then. The rectangle test therefore lets the user cancel a click by dragging off the label
// before letting go.
bool IsLeftClickRelease(QEvent* event, QWidget* widget)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    return mouse->button() == Qt::LeftButton &&
           widget->rect().contains(mouse->position().toPoint());
}

} // namespace

// Qt::CustomizeWindowHint turns off the default title bar hints, so only the buttons listed here
// are asked for; there is no maximise button, in keeping with the fixed size set below.
Form1::Form1(Form1Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(AppTitle());
    setWindowIcon(ProgramIcon());
    setFixedSize(TwipsToPixels(9000), TwipsToPixels(4950));
    setFont(SongTi(9));
    setPalette(WindowPalette());

    // The order of these calls matters. createTitleArea() makes the title note, the watch tick and
    // the aria2 sender; createHelpers() passes the title note on, and createTrayMenu() reads the
    // tick and asks aria2Ready(). The box array must be filled before netdiskControls() and the
    // batch offer dereference its entries.
    createTitleArea();
    createAddressBoard();
    createNetdiskRows();
    createUsageNote();
    createWorkControls();
    createHelpers();
    createTrayMenu();
    // No pointer is kept: the object is a child of the window and is deleted with it.
    // netdiskControls() dereferences buttons, boxes and work fields, so this has to follow
    // createNetdiskRows() and createWorkControls().
    new NetdiskActions(netdiskControls(), this);
    BatchViewServices view{m_services.clipboard, m_services.codePage, m_services.messageBox};
    view.aria2 = {m_services.settings.aria2Rpc, m_services.settings.aria2Secret};
    m_batchOffer = new BatchOffer(
        {*this, *m_titleNote, {m_text[0], m_text[1], m_text[2], m_text[3], m_text[4]}, view});

    connect(&m_services.tray, &TrayIcon::restoreRequested, this, &Form1::restoreWindow);
    connect(&m_services.tray, &TrayIcon::menuRequested, this,
            [this] { m_f00->popup(QCursor::pos()); });
}

Form1::~Form1()
{
    // exitProgram() and the tray's "显示主程序" entry also remove the icon, so this call can run when
    // it is already gone. It covers a window that is destroyed without having been closed first.
    m_services.tray.remove();
}

QLabel* Form1::createLabel(const QString& name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // QLabel's default is to guess whether a text is rich text; with plain text fixed, a caption
    // holding "<" or "&lt;" is shown as it stands.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* Form1::createBox(const QString& name, const QRect& geometry)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setGeometry(geometry);
    // The default limit of 32767 characters would cut long links and make every tick
    // see a changed box.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

// Left and top are in twips like the rest of the layout, while the size is shared by all buttons.
// The caller wires the result with ConnectClick(), or leaves it to be found again by its object
// name, as the netdisk buttons are.
QWidget* Form1::createButton(const QString& name, const QString& caption, int left, int top)
{
    return CreateButton(this, name, caption,
                        TwipsRect(left, top, kButtonWidthTwips, kButtonHeightTwips));
}

void Form1::createTitleArea()
{
    auto* maintext = createLabel(QStringLiteral("maintext"), tr("下载地址自动转换器"),
                                 TwipsRect(2400, 240, 3015, 495));
    maintext->setFont(SongTi(15.75, true));
    QPalette green = maintext->palette();
    green.setColor(QPalette::WindowText, kGreen);
    maintext->setPalette(green);

    m_vertext =
        createLabel(QStringLiteral("vertext"), tr("版本号"), TwipsRect(5640, 360, 735, 255));
    m_vertext->setFont(SongTi(9, true));
    m_vertext->setPalette(green);

    m_label8 =
        createLabel(QStringLiteral("Label8"), tr("意见建议反馈"), TwipsRect(7200, 360, 1215, 255));
    m_label8->setFont(SongTi(9, false, true));
    // A QLabel has no click signal, so eventFilter() makes the click out of the label's mouse
    // events.
    m_label8->installEventFilter(this);

    m_titleNote = new TitleNote(this);
    // Unless a sender was given, the aria2 of the settings, once there is one.
    if (!m_services.sendToAria2) {
        // Tells aria2Ready() that the sender exists whether or not an address is set up, so that
        // the RPC address must be looked at too. A sender supplied by the caller counts as ready
        // without it.
        m_aria2FromSettings = true;
        auto* aria2 =
            new Aria2Actions({*m_titleNote, m_services.messageBox, m_services.settings,
                              m_services.codePage, [this] { return m_httpSession.get(); }},
                             this);
        // The lambda holds a plain pointer. The Aria2Actions object is a child of this window and
        // so lives as long as the window's own methods can call the sender.
        m_services.sendToAria2 = [aria2](const QString& address) { aria2->send(address); };
        // A download that ends while the window is out of sight is told by the desktop too.
        connect(aria2, &Aria2Actions::downloadEnded, this,
                [this](const QString&, bool, const QString& note) {
                    // This connection is made before createHelpers() creates the notices, hence
                    // the test.
                    if (m_watchNotices)
                        m_watchNotices->downloadEnded(note);
                });
    }

    new LineControl(this, QStringLiteral("Line1"), {TwipsToPixels(240), TwipsToPixels(705)},
                    {TwipsToPixels(8640), TwipsToPixels(705)}, 2, kGreen);

    m_check1 = new QCheckBox(QStringLiteral("Check1"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));
    // 180 x 180 twips hides the caption; the indicator itself is kept whole, should the
    // style draw it larger than that.
    QRect check = TwipsRect(4800, 880, 180, 180);
    const int indicatorWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_check1);
    const int indicatorHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, m_check1);
    check.setSize(check.size().expandedTo(QSize(indicatorWidth, indicatorHeight)));
    m_check1->setGeometry(check);

    m_label6 =
        createLabel(QStringLiteral("Label6"), tr("监视剪贴板"), TwipsRect(5040, 885, 975, 255));
    // Stands in for the tick box's hidden caption: a left click on it toggles m_check1 through
    // eventFilter().
    m_label6->installEventFilter(this);

    // With a width of 1215 twips this button ends at 6120 + 1215 = 7335, which leaves 105 twips
    // before the next one at 7440. A longer caption has no room to grow into.
    ConnectClick(createButton(QStringLiteral("clButton"), tr("清空剪贴板"), 6120, 860), this,
                 [this] { clearClipboard(); });
    ConnectClick(createButton(QStringLiteral("qingkong"), tr("清空地址栏"), 7440, 860), this,
                 [this] { clearBoxes(); });
}

// Builds the five address rows from one table. For i = 2 the box is named "Text3", is stored in
// m_text[2], stands at 1200 + 360 * 2 = 1920 twips, and its button calls handOff(3), which picks
// kBoxFormats[1], FlashGet. The order of the table must therefore match kBoxFormats, shifted by
// the first row, which has no format.
void Form1::createAddressBoard()
{
    // The captions are marked with QT_TR_NOOP, which only lets the translation tools find them;
    // the translation itself happens in the tr() calls of the loop. The object names are kept
    // apart from them and are not translated.
    struct Row {
        const char16_t* label;
        const char* labelText;
        QRect labelRect;
        const char16_t* button;
        const char* caption;
        bool grey;
    };
    const Row rows[] = {
        {u"Label1", QT_TR_NOOP("真实地址:"), TwipsRect(240, 1245, 840, 285), u"Command1",
         QT_TR_NOOP("智能分析"), false},
        {u"Label2", QT_TR_NOOP("迅雷地址:"), TwipsRect(240, 1605, 825, 330), u"Command2",
         QT_TR_NOOP("迅雷下载"), true},
        {u"Label3", QT_TR_NOOP("快车地址"), TwipsRect(240, 1965, 855, 375), u"Command3",
         QT_TR_NOOP("快车下载"), true},
        {u"Label4", QT_TR_NOOP("旋风地址"), TwipsRect(240, 2325, 1095, 255), u"Command4",
         QT_TR_NOOP("旋风下载"), true},
        {u"Label5", QT_TR_NOOP("RayFile"), TwipsRect(240, 2685, 855, 375), u"Command5",
         QT_TR_NOOP("RayFile下载"), true},
    };
    for (int i = 0; i < 5; ++i) {
        const Row& row = rows[i];
        const int top = 1200 + 360 * i;
        QLabel* label =
            createLabel(QString::fromUtf16(row.label), tr(row.labelText), row.labelRect);
        if (i == 0)
            m_label1 = label;
        QLineEdit* box =
            createBox(u"Text"_s + QString::number(i + 1), TwipsRect(1080, top, 6255, 270));
        if (row.grey) {
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base, WindowColour(0x80000000u));
            box->setPalette(palette);
        }
        // Lets eventFilter() turn a double click in the box into a copy of its whole text.
        box->installEventFilter(this);
        m_text[i] = box;
        ConnectClick(createButton(QString::fromUtf16(row.button), tr(row.caption), 7440, top), this,
                     [this, i] { handOff(i + 1); });
    }
}

// The rows are made in screen order, not index order: "Text7" is the upper one and goes to
// m_text[6], "Text6" the lower one and goes to m_text[5]. Their four buttons get no click handler
// here; netdiskControls() finds them by name and hands them to NetdiskActions. "Text7" has no
// event filter, so a double click there keeps the line edit's own behaviour.
void Form1::createNetdiskRows()
{
    createLabel(QStringLiteral("Label7"), tr("纳米地址"), TwipsRect(240, 3045, 735, 255));
    m_text[6] = createBox(QStringLiteral("Text7"), TwipsRect(1080, 3000, 6255, 270));
    createButton(QStringLiteral("namiclick"), tr("提取地址"), 7440, 3000);

    createLabel(QStringLiteral("Label10"), tr("115地址:"), TwipsRect(240, 3405, 855, 375));
    m_text[5] = createBox(QStringLiteral("Text6"), TwipsRect(1080, 3360, 3615, 270));
    m_text[5]->setText(windowtexts::Text6Initial(m_services.settings));
    m_text[5]->setCursorPosition(0);
    m_text[5]->installEventFilter(this);
    createButton(QStringLiteral("Command6"), tr("提取电信地址"), 4800, 3360);
    createButton(QStringLiteral("Command7"), tr("提取联通地址"), 6120, 3360);
    createButton(QStringLiteral("Command115"), tr("提取备份地址"), 7440, 3360);
}

void Form1::createUsageNote()
{
    // The frame: a box from (240, 3840) to (8640, 4680) twips whose top edge leaves a
    // gap between x = 480 and x = 1320 for the heading.
    const int left = TwipsToPixels(240), right = TwipsToPixels(8640);
    const int top = TwipsToPixels(3840), bottom = TwipsToPixels(4680);
    const int gapLeft = TwipsToPixels(480), gapRight = TwipsToPixels(1320);
    const QColor black(0, 0, 0);
    new LineControl(this, QStringLiteral("Line2"), {left, top}, {gapLeft, top}, 1, black);
    new LineControl(this, QStringLiteral("Line3"), {gapRight, top}, {right, top}, 1, black);
    new LineControl(this, QStringLiteral("Line4"), {right, top}, {right, bottom}, 1, black);
    new LineControl(this, QStringLiteral("Line5"), {left, bottom}, {right, bottom}, 1, black);
    new LineControl(this, QStringLiteral("Line6"), {left, top}, {left, bottom}, 1, black);

    // The heading spans x = 525 to 525 + 735 = 1260 twips, inside the gap from 480 to 1320 that
    // Line2 and Line3 leave in the top edge. A longer heading needs a wider gap, or the lines run
    // into it.
    createLabel(QStringLiteral("Label11"), tr("使用说明"), TwipsRect(525, 3735, 735, 255));
    QLabel* note =
        createLabel(QStringLiteral("Label9"),
                    tr("   本工具开启后自动监测剪贴板内迅雷、快车、旋风、RayFile的下载地址，并进行"
                       "转换，监测到下载地址后请点击地址后方对应按钮即可使用该下载工具进行下载，"
                       "如果您没有安装相关下载工具，则点击无效，最新添加115网盘(U蛋)，纳米盘地址"
                       "提取功能，其他功能后续将逐步完善...."),
                    TwipsRect(360, 3975, 8175, 615));
    note->setWordWrap(true);
    // The note was laid out for SimSun's 12-pixel lines; a fall-back CJK font has taller
    // lines, so the label reaches down to the frame's bottom edge. (Its text stands at the
    // top, so it looks the same; measuring the text here would cost start-up time.)
    note->resize(note->width(), std::max(note->height(), bottom - note->y()));
}

// Creates the widgets that hold intermediate texts, plus the timer. The frames and the text fields
// are hidden explicitly, so they stay hidden when the window is shown; boxes inside a hidden frame
// need no hide() of their own.
void Form1::createWorkControls()
{
    // Scratch storage of the update check and the netdisk resolvers; never shown.
    m_uptishi = new QLabel(QStringLiteral("检测Kolvenar是否有版本"), this);
    m_uptishi->setObjectName(QStringLiteral("uptishi"));
    m_uptishi->setTextFormat(Qt::PlainText);
    QPalette red = m_uptishi->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_uptishi->setPalette(red);
    m_uptishi->hide();

    m_frame115 = new QGroupBox(this);
    m_frame115->setObjectName(QStringLiteral("Frame115"));
    m_frame115->hide();
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(9);
    for (int i = 0; i < 5; ++i) {
        auto* box = new QLineEdit(m_frame115);
        // Gives the names "Text115(0)" to "Text115(4)": the index is part of the object name and,
        // unlike that of "namitext1" and its neighbours, counts from 0.
        box->setObjectName(u"Text115("_s + QString::number(i) + u')');
        box->setReadOnly(true);
        box->setFont(tahoma);
        box->setMaxLength(std::numeric_limits<int>::max());
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, WindowColour(0x00E0E0E0u));
        palette.setColor(QPalette::Text, WindowColour(0x00C00000u));
        box->setPalette(palette);
        m_text115[i] = box;
    }

    m_texthtm = new QPlainTextEdit(this);
    m_texthtm->setObjectName(QStringLiteral("Texthtm"));
    m_texthtm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_texthtm->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_texthtm->hide();

    m_namicode = new QPlainTextEdit(QStringLiteral("纳米分享页面源码"), this);
    m_namicode->setObjectName(QStringLiteral("namicode"));
    m_namicode->hide();

    m_frame1 = new QGroupBox(QStringLiteral("纳米盘URL分析"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->hide();
    for (int i = 0; i < 6; ++i) {
        auto* box = new QLineEdit(m_frame1);
        box->setObjectName(u"namitext"_s + QString::number(i + 1));
        box->setMaxLength(std::numeric_limits<int>::max());
        m_namitext[i] = box;
    }

    // Only set up here. load() starts the timer as its last step, so no tick runs before the
    // settings are applied and the sessions opened; exitProgram() stops it.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(kTickMilliseconds);
    connect(m_timer1, &QTimer::timeout, this, &Form1::tick);
}

void Form1::createTrayMenu()
{
    m_f00 = new QMenu(this);
    m_f00->setObjectName(QStringLiteral("f00"));
    auto add = [this](const QString& name, const QString& text) {
        QAction* action = m_f00->addAction(text);
        action->setObjectName(name);
        return action;
    };
    // The window is brought back before the icon goes, so that there is never a moment with
    // neither of them to reach the program by.
    connect(add(QStringLiteral("f01"), tr("显示主程序")), &QAction::triggered, this, [this] {
        restoreWindow();
        m_services.tray.remove();
    });
    // The quick actions, without bringing the window back.
    m_trayWatch = add(QStringLiteral("trayWatch"), tr("监视剪贴板"));
    m_trayWatch->setCheckable(true);
    m_trayWatch->setChecked(m_check1->isChecked());
    // The menu entry and the tick box drive each other. This does not loop, because toggled is
    // emitted only on a real change: the second setChecked() finds the state already right and
    // stays silent. Copying the start state above, before connecting, keeps the two equal from the
    // beginning.
    connect(m_trayWatch, &QAction::toggled, m_check1, &QCheckBox::setChecked);
    connect(m_check1, &QCheckBox::toggled, m_trayWatch, &QAction::setChecked);
    m_trayAria2 = add(QStringLiteral("trayAria2"), tr("发送剪贴板链接到 aria2"));
    m_trayAria2->setVisible(aria2Ready());
    connect(m_trayAria2, &QAction::triggered, this, &Form1::sendClipboardToAria2);
    // aria2 may have been set up in the 设置 window meanwhile.
    connect(m_f00, &QMenu::aboutToShow, this, [this] { m_trayAria2->setVisible(aria2Ready()); });
    connect(add(QStringLiteral("f05"), tr("意见建议反馈")), &QAction::triggered, this,
            &Form1::openFeedbackPage);
    connect(add(QStringLiteral("f03"), tr("关于Kolvenar...")), &QAction::triggered, this,
            &Form1::showAbout);
    QAction* separator = m_f00->addSeparator();
    separator->setObjectName(QStringLiteral("f04"));
    connect(add(QStringLiteral("traySettings"), tr("设置…")), &QAction::triggered, this,
            &Form1::openSettings);
    connect(add(QStringLiteral("f02"), tr("退出程序")), &QAction::triggered, this,
            &Form1::exitProgram);
}

// Creates the helper objects. The session is passed as a lambda rather than a pointer because
// load() opens it only later; each helper gets whatever m_httpSession holds at the time of the
// call, which can be null. The batch offer is likewise created after this method and is looked up
// only when the notice asks for it.
void Form1::createHelpers()
{
    m_remembered = new RememberedState(m_services.settingsFile, m_services.settings, this);
    m_settingsActions = new SettingsActions({*this, m_services.settings, m_services.settingsFile,
                                             [this] { return m_httpSession.get(); }});
    connect(m_settingsActions, &SettingsActions::changed, this, &Form1::onSettingsChanged);
    auto* settingsKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this);
    settingsKey->setObjectName(QStringLiteral("settingsShortcut"));
    connect(settingsKey, &QShortcut::activated, this, &Form1::openSettings);

    m_watchNotices = new WatchNotices({*this, m_services.settings, m_services.openNotifier,
                                       [this] { handOff(1); },
                                       [this] {
                                           m_services.clipboard.clear();
                                           m_services.clipboard.setText(m_text[0]->text());
                                       },
                                       [this] { m_batchOffer->openView(); }},
                                      this);
    m_linkCheck = new ConvertedLinkCheck({*m_titleNote, m_services.settings, m_services.codePage,
                                          [this] { return m_httpSession.get(); }},
                                         this);
}

void Form1::openSettings()
{
    m_settingsActions->open();
}

// Compares with the settings as they were before, so that a change to some other setting does not
// reset a tick that the user has flipped in the meantime. Once load() has connected it, the
// setChecked() also reaches RememberedState through toggled.
void Form1::onSettingsChanged(const Settings& before)
{
    // The watch's start state is also what the window remembers of the tick: the two agree.
    if (m_services.settings.watchClipboard != before.watchClipboard)
        m_check1->setChecked(m_services.settings.watchClipboard);
}

// Asked anew each time rather than stored, because the RPC address can change in the settings
// window while the program runs. Without a sender the answer is false, whatever the settings say.
bool Form1::aria2Ready() const
{
    return m_services.sendToAria2 && !(m_aria2FromSettings && m_services.settings.aria2Rpc.empty());
}

// Accepts either a recognised link or a plain real address from the clipboard. The length is
// tested before RecognizeLink() and again before IsRealAddress(), so an oversized text is parsed
// by neither and ends in the "no link" note.
void Form1::sendClipboardToAria2()
{
    const std::u16string clipboard = m_services.clipboard.text().toStdU16String();
    LinkFormat format;
    std::optional<LinkFormat> box;
    if (clipboard.size() <= kMaxLinkText && RecognizeLink(clipboard, format))
        box = format;
    else if (clipboard.size() > kMaxLinkText || !IsRealAddress(TrimWhiteSpace(clipboard))) {
        m_titleNote->showTransient(tr("剪贴板中没有链接"));
        return;
    }
    // The plan may take aria2 as configured because the menu entry leading here is visible only
    // while aria2Ready() holds. No handler lookup is supplied, since this action never opens a
    // download program; results other than an aria2 address or a note are dropped.
    const HandOffPlan plan = PlanHandOff({
        .boxFormat = box,
        .boxText = box ? std::u16string_view(clipboard) : TrimWhiteSpace(clipboard),
        .handlerFor = {},
        .aria2Configured = true,
        .codePage = m_services.codePage,
        .text1Read = {},
        .text1Encoding = TextEncoding::Utf8,
    });
    if (plan.action == HandOffPlan::Action::SendToAria2)
        m_services.sendToAria2(QString::fromStdString(plan.aria2Address));
    else if (plan.action == HandOffPlan::Action::Note)
        m_titleNote->showTransient(QString::fromStdU16String(plan.note));
}

// Starts the program with only the tray icon: the window is not shown here and first appears
// through restoreWindow(). Where there is no tray it is shown minimised instead.
void Form1::startInTray()
{
    if (!m_services.tray.isAvailable()) {
        showMinimized(); // a window without an icon must stay reachable
        return;
    }
    m_services.tray.install(windowIcon(), windowtexts::TrayTip());
}

// Finishes the start-up and reports whether the program should go on. False comes only from a
// start-up hook that decides to quit, and then nothing has been opened and the timer is not
// running. After a successful call further calls return true without repeating anything.
bool Form1::load()
{
    if (m_loaded)
        return true;
    if (m_services.startupHook &&
        m_services.startupHook({*this, *m_uptishi, m_services.messageBox, m_services.settings,
                                m_services.codePage}) == StartupDecision::Quit)
        return false;
    m_loaded = true;

    setWindowTitle(windowtexts::Caption(windowTitle()));
    m_vertext->setText(VersionText());

    const windowtexts::Tooltips tips = windowtexts::MakeTooltips(m_services.settings);
    m_text[0]->setToolTip(tips.text1);
    m_text[5]->setToolTip(tips.text6);
    m_text[6]->setToolTip(tips.text7);
    for (int i = 1; i <= 4; ++i)
        m_text[i]->setToolTip(tips.copyBoxes);

    // A missing session is reported but does not stop the start: the timer still runs and links
    // are still converted, while the helpers that ask for the session receive null.
    if (m_services.openHttpSession)
        m_httpSession = m_services.openHttpSession();
    if (!m_httpSession)
        m_services.messageBox.show(windowtexts::SessionFailedMessage());
    if (m_services.openNetdiskSession)
        m_netdiskSession = m_services.openNetdiskSession();

    m_check1->setChecked(m_services.settings.watchClipboard);
    // From here on a change of the tick is the user's, and remembered.
    connect(m_check1, &QCheckBox::toggled, m_remembered, &RememberedState::watchChanged);
    if (const std::optional<QPoint> place =
            PlaceOnScreen(m_services.settings.windowPosition, size())) {
        // Set directly because Qt holds back the move event of a hidden widget until it is shown.
        // Without this, restoreWindow() could use an outdated position after a start in the tray.
        m_rememberedPos = *place;
        move(*place);
    }
    m_timer1->start();
    return true;
}

// Bundles references to the controls NetdiskActions works with, so every control must exist and
// outlive that object. The last entry picks the session at each call: the netdisk session if one
// was opened, otherwise the general one, which may be null.
NetdiskControls Form1::netdiskControls()
{
    const auto button = [this](const char* name) -> QWidget& {
        // The result is dereferenced without a test, so the names asked for below must equal those
        // given in createNetdiskRows(), and the buttons must remain direct children of the window.
        return *findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    };
    return {
        button("Command6"),
        button("Command7"),
        button("Command115"),
        button("namiclick"),
        *m_text[0],
        *m_text[5],
        *m_text[6],
        m_text115,
        {m_namitext[0], m_namitext[1], m_namitext[2]},
        *m_texthtm,
        *m_namicode,
        *m_label1,
        m_services.messageBox,
        m_services.settings,
        m_services.codePage,
        [this] { return m_netdiskSession ? m_netdiskSession.get() : m_httpSession.get(); },
    };
}

AddressBoard Form1::readBoard() const
{
    AddressBoard board;
    board.text1 = m_text[0]->text().toStdU16String();
    board.text2 = m_text[1]->text().toStdU16String();
    board.text3 = m_text[2]->text().toStdU16String();
    board.text4 = m_text[3]->text().toStdU16String();
    board.text5 = m_text[4]->text().toStdU16String();
    board.monitoring = m_check1->isChecked();
    // An address the user typed or changed is UTF-8.
    board.text1Encoding = m_text[0]->text() == m_text1Read ? m_text1Encoding : TextEncoding::Utf8;
    return board;
}

void Form1::writeBoard(const AddressBoard& board)
{
    WriteIfChanged(m_text[0], board.text1);
    WriteIfChanged(m_text[1], board.text2);
    WriteIfChanged(m_text[2], board.text3);
    WriteIfChanged(m_text[3], board.text4);
    WriteIfChanged(m_text[4], board.text5);
    // Read back from the box instead of copied from the board, because readBoard() compares it
    // with the box's text. As long as the two are equal the address keeps the encoding stored
    // below; the first edit by the user makes them differ, and the address counts as UTF-8.
    m_text1Read = m_text[0]->text();
    m_text1Encoding = board.text1Encoding;
}

// A snapshot of what a tick depends on. While the watch is off the clipboard stays empty in it, so
// copying something elsewhere does not wake an unwatched tick.
TickState Form1::tickState() const
{
    TickState state;
    state.monitoring = m_check1->isChecked();
    // The clipboard is only read when it is watched.
    if (state.monitoring)
        state.clipboard = m_services.clipboard.text();
    for (std::size_t i = 0; i < state.boxes.size(); ++i)
        state.boxes[i] = m_text[i]->text();
    return state;
}

// One round of the conversion. It ends at once when watch state, clipboard and boxes all equal the
// snapshot kept from the last round; otherwise it works on a copy of the boxes and writes that
// back before the helpers are told.
void Form1::tick()
{
    TickState now = tickState();
    if (m_lastTick && *m_lastTick == now)
        return; // nothing changed since the last tick left it so
    // Has to be taken now, since m_lastTick is overwritten further down. The block that follows
    // bounds the life of the board and its copies of the texts, so they are released before the
    // memory question is asked.
    const bool hugeBefore = m_lastTick && m_lastTick->holdsHugeText();
    {
        AddressBoard board = readBoard();
        // Read in place: a huge clipboard text is not copied once more.
        const std::u16string_view clipboard(
            reinterpret_cast<const char16_t*>(now.clipboard.utf16()),
            static_cast<std::size_t>(now.clipboard.size()));
        // A clipboard text unlike the last tick's is a change of its own.
        if (now.monitoring && (!m_lastTick || m_lastTick->clipboard != now.clipboard))
            ++m_clipboardChange;
        // The view passed here points into now.clipboard, so `now` must be neither changed nor
        // moved from while the block runs.
        RunConversionCycle(board, clipboard, m_clipboardHold, m_services.codePage);
        writeBoard(board);
        m_batchOffer->update(clipboard, board);
        // The counter rises only when the watched clipboard text differs from the last snapshot. A
        // tick caused by an edited box alone passes the same number again, so the notices can tell
        // the two cases apart.
        m_watchNotices->afterTick(clipboard, board, m_clipboardChange);
        m_linkCheck->afterTick(board.text1, board.text1Encoding);
    }
    // The snapshot must hold the boxes as this tick left them, not as it found them. If the user
    // pastes into Text2 and the tick fills Text1 and Text3, storing the old contents would make
    // the next tick take the program's own writing for a change.
    for (std::size_t i = 0; i < now.boxes.size(); ++i)
        now.boxes[i] = m_text[i]->text();
    m_lastTick = std::move(now);
    // Once this tick's copies are gone too, a huge text that left gives its memory back.
    if (hugeBefore && !m_lastTick->holdsHugeText())
        QTimer::singleShot(0, this, [] { ReturnFreedMemory(); });
}

// Takes a link passed in from outside. It returns false, leaving boxes and window alone, when the
// text is one this program has just handed off: a handler that resolves back to this program would
// otherwise bounce it to and fro. In all other cases the window is brought up and the result is
// true, even if PlaceHandedText() placed nothing.
bool Form1::takeHandedText(const QString& text)
{
    const std::u16string handed = text.toStdU16String();
    if (m_handedOff.cameBack(handed, RecentHandOffs::Clock::now()))
        return false;
    AddressBoard board = readBoard();
    // Read even while unwatched: a watch turned on later must not take the link that was
    // on the clipboard before the hand-in for a change.
    const QString clipboard = m_services.clipboard.text();
    const std::u16string_view clipboardText(reinterpret_cast<const char16_t*>(clipboard.utf16()),
                                            static_cast<std::size_t>(clipboard.size()));
    if (PlaceHandedText(board, handed, clipboardText, m_clipboardHold, m_services.codePage))
        writeBoard(board);
    restoreWindow();
    return true;
}

// `box` runs from 1 to 5. Box 1 holds the real address and is passed on without a format; for box
// 4 the format is kBoxFormats[2], QQ, and the text comes from m_text[3].
void Form1::handOff(int box)
{
    handOffText(box > 1 ? std::optional(kBoxFormats[box - 2]) : std::nullopt,
                m_text[box - 1]->text().toStdU16String());
}

void Form1::handOffLink(const QString& text)
{
    // The trimmed text is copied into its own string within this statement, while the temporary
    // made from the argument still exists.
    const std::u16string handed(TrimWhiteSpace(text.toStdU16String()));
    LinkFormat format;
    handOffText(RecognizeLink(handed, format) ? std::optional(format) : std::nullopt, handed);
}

// Common end of every hand-off. PlanHandOff() makes the decision from the text, the format and
// what is available, and only the switch below acts on it. Text1's last written value and encoding
// go along so that an untouched address can be told from a typed one.
void Form1::handOffText(std::optional<LinkFormat> format, const std::u16string& boxText)
{
    const std::u16string text1Read = m_text1Read.toStdU16String();
    const HandOffPlan plan = PlanHandOff({
        .boxFormat = format,
        .boxText = boxText,
        .handlerFor =
            [this](std::u16string_view text) {
                // The text arrives as a view that need not end in a null character, so its length
                // is passed explicitly.
                return m_services.urlOpener.handlerFor(
                    QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
            },
        .aria2Configured = aria2Ready(),
        .codePage = m_services.codePage,
        .text1Read = text1Read,
        .text1Encoding = m_text1Encoding,
    });
    // Nothing comes back from a handler and nothing is shown.
    switch (plan.action) {
    case HandOffPlan::Action::Note:
        m_titleNote->showTransient(QString::fromStdU16String(plan.note));
        break;
    case HandOffPlan::Action::OpenHandler:
        // Remembered first: the handler may hand it straight back.
        m_handedOff.add(plan.text, RecentHandOffs::Clock::now());
        m_services.urlOpener.open(QString::fromStdU16String(plan.text));
        break;
    case HandOffPlan::Action::SendToAria2:
        m_services.sendToAria2(QString::fromStdString(plan.aria2Address));
        break;
    case HandOffPlan::Action::Nothing:
        break;
    }
}

// Called for a double click. eventFilter() swallows the event afterwards, so the line edit does
// not shrink the full selection made here to the single word under the pointer.
void Form1::copyBox(QLineEdit* box)
{
    box->setFocus(Qt::MouseFocusReason);
    box->setSelection(0, static_cast<int>(box->text().size()));
    m_services.clipboard.clear();
    m_services.clipboard.setText(box->text());
}

void Form1::clearClipboard()
{
    m_services.clipboard.clear();
}

void Form1::clearBoxes()
{
    // Box 6 is left out: it starts with a text from the settings and keeps what it holds. Numbers
    // are box names, so 7 clears m_text[6].
    for (int n : {1, 2, 3, 4, 5, 7})
        m_text[n - 1]->clear();
}

void Form1::openFeedbackPage()
{
    m_services.urlOpener.open(windowtexts::FeedbackPage(m_services.settings));
}

void Form1::showAbout()
{
    m_services.messageBox.show(windowtexts::AboutMessage(m_services.settings));
}

void Form1::restoreWindow()
{
    // Placed before it is shown again: a window manager places a window that is mapped
    // without a position of its own (top-left under icewm), and a move right after the
    // map races with that placement.
    const QPoint place = m_rememberedPos;
    // Uses the local copy because move() can trigger moveEvent(), which overwrites
    // m_rememberedPos; setFramePosition() below must still get the position wanted at the start.
    move(place);
    // The handle is null until the native window has been created, as on the first showing after a
    // start in the tray; then move() alone sets the place.
    if (QWindow* window = windowHandle())
        window->setFramePosition(place); // also marks the position as the program's own
    showNormal();
    raise();
    activateWindow();
}

void Form1::onMinimised()
{
    if (!m_services.tray.isAvailable())
        return; // A hidden window without an icon could never come back.
    // The icon goes up before the window is hidden, so that the way back exists first.
    m_services.tray.install(windowIcon(), windowtexts::TrayTip());
    // Hidden once the minimise has been handled, and only if it still stands.
    QTimer::singleShot(0, this, [this] {
        // Tested again because the user may restore the window between the minimise and this
        // deferred call; hiding it then would make a window just brought back vanish.
        if (isMinimized())
            hide();
    });
}

// The one way out, taken by the tray entry and by closing the window alike. Sessions are aborted
// and the timer stopped first, the remembered state is flushed before the window goes, and the
// quit callback, if there is one, comes last since it may end the program.
void Form1::exitProgram()
{
    // A netdisk request under way ends now, so that nothing keeps the process alive.
    if (m_httpSession)
        m_httpSession->abortTransfers();
    if (m_netdiskSession)
        m_netdiskSession->abortTransfers();
    m_services.tray.remove();
    m_timer1->stop();
    m_remembered->flush();
    hide();
    if (m_services.quit)
        m_services.quit();
}

void Form1::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintBackground(painter);
}

void Form1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Only the step into the minimised state counts. Without the old state, any other change of
    // state while the window is already minimised would install the icon and schedule the hiding
    // again.
    if (isMinimized() && !(change->oldState() & Qt::WindowMinimized))
        onMinimised();
}

// Ignores moves while minimised, because some platforms then report a position off the screen, and
// restoreWindow() would bring the window back there. Other moves update the position in memory,
// but only those of a loaded, visible window are passed on to be remembered.
void Form1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (isMinimized())
        return;
    m_rememberedPos = pos();
    // Moves of a window out of sight are the program's own.
    if (m_loaded && isVisible())
        m_remembered->placeChanged(pos());
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Closing is never refused; the icon goes with the window.
    event->accept();
    exitProgram();
}

// Qt sends press, release, double click, release for a double click. The first release toggles the
// tick or opens the page, the double click notes the label in m_doubleClicked, and the second
// release is swallowed and clears the note. That is why this check must stand before the two
// release tests.
bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // As with the classic label events, a double click is one click: the release that
    // ends it does not click again (a double click on "意见建议反馈" opens one page).
    if ((watched == m_label6 || watched == m_label8) &&
        event->type() == QEvent::MouseButtonDblClick) {
        m_doubleClicked = watched;
        return true;
    }
    if (watched == m_doubleClicked && event->type() == QEvent::MouseButtonRelease) {
        m_doubleClicked = nullptr;
        return true;
    }
    if (watched == m_label6 && IsLeftClickRelease(event, m_label6)) {
        m_check1->toggle();
        return true;
    }
    if (watched == m_label8 && IsLeftClickRelease(event, m_label8)) {
        openFeedbackPage();
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Covers Text1 to Text6, the boxes that have this filter installed. Returning true keeps
        // the event from the box, so copyBox()'s selection stands.
        for (int i = 0; i < 6; ++i) {
            if (watched == m_text[i]) {
                copyBox(m_text[i]);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kolvenar
