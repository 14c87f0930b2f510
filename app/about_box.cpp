/*
 * Builds the About dialog entirely in its constructor: the widgets, their layout, the list entries
 * and last the size. entries() translates a fixed table line by line and pads each line to one
 * width; preInitDialog() puts the result in the list, and the constructor measures the same
 * entries again so that the longest one fits. versionText() supplies the label beside the icon.
 * Both text methods are static and use no dialog state, so they work without an open box.
 */
#include "app/about_box.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/app_icon.h"

namespace quarvex::app {

namespace {

// Dialog units of the 223 x 252 box, at the dialog font's average character size.
constexpr int kWidthUnits = 223;
constexpr int kHeightUnits = 252;

// A horizontal unit is a quarter of the average letter width, a vertical one an eighth of the font
// height. Multiplying before dividing keeps the precision: with an average width of 6 and a height
// of 13, 223 x 252 units give 1338 / 4 = 334 by 3276 / 8 = 409 pixels.
QSize dialogUnits(const QFont& font, int x, int y) {
    const QFontMetrics metrics(font);
    const int baseX = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    return QSize(x * baseX / 4, y * metrics.height() / 8);
}

// The lines of the list, each translated on its own; an empty text is a blank line.
const char* const kAboutLines[] = {
    "",
    QT_TRANSLATE_NOOP("About", "   Quarvex is a log analyzer and data mine for your web site.        "),
    QT_TRANSLATE_NOOP("About", "   It shows statistics for each day, hour, visitor, web file, search "),
    QT_TRANSLATE_NOOP("About", "   engine and keywords, etc.  It allows tracking the activity of an  "),
    QT_TRANSLATE_NOOP("About", "   item over a period of time.  It allows items to be sorted by      "),
    QT_TRANSLATE_NOOP("About", "   name or ranked by number of hits.  It allows filtering of items.  "),
    "",
    QT_TRANSLATE_NOOP("About", "   Quarvex reads Apache and nginx access logs in any line format,    "),
    QT_TRANSLATE_NOOP("About", "   rotated sets and compressed files (gzip, bzip2, xz, zstd) as they "),
    QT_TRANSLATE_NOOP("About", "   are.  Choose File > Open, or drop the files on the window, then   "),
    QT_TRANSLATE_NOOP("About", "   click on the report you want to view.  Double-click a line, or    "),
    QT_TRANSLATE_NOOP("About", "   use the Item menu or the right mouse button, to show the history  "),
    QT_TRANSLATE_NOOP("About", "   or tracking of its item.  Help > Quarvex Handbook tells more.     "),
    "",
};

// The width of every line, blanks filling the shorter ones.
constexpr int kAboutLineWidth = 69;

}  // namespace

QStringList CAboutBox::entries() {
    QStringList entries;
    // leftJustified() only adds blanks: a translation longer than kAboutLineWidth stays whole,
    // which is why the constructor measures the entries.
    for (const char* line : kAboutLines)
        entries << (*line ? QCoreApplication::translate("About", line) : QString()).leftJustified(kAboutLineWidth);
    return entries;
}

QString CAboutBox::versionText() {
    // qVersion() is the Qt loaded at run time, QT_VERSION_STR the one compiled against, so the two
    // can differ with a shared Qt.
    QString text = QStringLiteral("Quarvex " QUARVEX_VERSION "\nQt %1").arg(QLatin1String(qVersion()));
    // A program built against another Qt than it runs on says so.
    if (QLatin1String(qVersion()) != QLatin1String(QT_VERSION_STR)) text += QStringLiteral(" (built with " QT_VERSION_STR ")");
    return text;
}

CAboutBox::CAboutBox(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this)) {
    setWindowTitle(QCoreApplication::translate("About", "About Quarvex"));
    setObjectName(QStringLiteral("aboutBox"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    setFont(font);

    auto* iconFrame = new QLabel(this);
    iconFrame->setObjectName(QStringLiteral("icon"));
    iconFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Drawn at the screen's ratio: 48 logical pixels at a ratio of 2 are 96 device pixels.
    iconFrame->setPixmap(applicationPixmap(48, devicePixelRatioF()));
    // Leaves 6 pixels on each side of the 48-pixel icon for the sunken frame.
    iconFrame->setFixedSize(60, 60);
    iconFrame->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(versionText(), this);
    text->setObjectName(QStringLiteral("text"));
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_list->setObjectName(QStringLiteral("aboutList"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without a horizontal scroll bar or an ellipsis, a line wider than the list would just be cut
    // off, so the width computed at the end has to cover the longest entry.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideNone);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(iconFrame, 0, 0, Qt::AlignTop);
    layout->addWidget(text, 0, 1);
    layout->addWidget(buttons, 0, 2, Qt::AlignTop);
    layout->addWidget(m_list, 1, 0, 1, 3);
    // Spare space goes to the version text across and to the list downwards; the icon and the
    // button keep their sizes.
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);

    preInitDialog();

    // The box is 223 x 252 dialog units, widened when the list's longest entry needs it.
    QSize size = dialogUnits(font, kWidthUnits, kHeightUnits);
    // Taken from the list's own font, since that is the one its rows are drawn in.
    const QFontMetrics metrics(m_list->font());
    int widest = 0;
    for (const QString& entry : entries()) widest = qMax(widest, metrics.horizontalAdvance(entry));
    const QMargins margins = layout->contentsMargins();
    const int listFrame = 2 * m_list->frameWidth() + 8;
    // The larger width wins. With a unit width of 334, a longest entry of 420, margins of 9 and 9
    // and a list frame of 2 * 1 + 8, the box becomes 448 wide.
    size.setWidth(qMax(size.width(), widest + margins.left() + margins.right() + listFrame));
    resize(size);
}

void CAboutBox::preInitDialog() {
    m_list->clear();
    m_list->addItems(entries());
}

}  // namespace quarvex::app
