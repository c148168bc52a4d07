/*
 * Builds and paints the register's on-screen bill. Each Add* method formats a line as
 * TAB-separated fields, and AddString stores it in a QListWidget item with its kind, flag and code
 * in user roles. The private Delegate asks lineHeight for each row's height and layout for the
 * Pieces to draw. Pieces sit in columns counted in "W" widths and are cut by fitted so no text
 * runs under the next column. line() runs the same layout so callers can read what the operator
 * sees. Font and background changes go through applyFonts, relayout and setBackgroundColor, which
 * make the view measure and repaint again.
 */
#include "pos/ui/vmPOSListBox.h"

#include <QAbstractItemDelegate>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "common/Text.h"

namespace velmora::pos {

using common::Decimal;
using common::formatText;

namespace {

// Item data roles read back by lineHeight, layout and line. The flag tells whether an article
// shows its second "quantity * price" line; for header lines it holds the line's index.
constexpr int KindRole = Qt::UserRole;
constexpr int FlagRole = Qt::UserRole + 1;
constexpr int CodeRole = Qt::UserRole + 2;

// Point sizes: lines use the normal size, and Total, Change and TableGuest use the large one.
constexpr int NormalSize = 16;
constexpr int LargeSize = 18;
constexpr const char* DefaultFace = "Courier";

// The colours of the receipt, as the register has always shown them.
const QColor Blue(0, 0, 255);
const QColor Aqua(0, 255, 255);
const QColor Green(0, 128, 0);
const QColor Lime(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor Grey(128, 128, 128);

// Wide enough for any screen; the painter shows what fits.
const QString SeparatorText = QString(80, QLatin1Char('-')) + QLatin1Char('\t');

// A bold monospaced font of the face. A face this machine lacks ("Courier" on most Linux systems)
// falls back to its monospaced font, since the columns only line up when every letter is as wide
// as "W".
QFont monospaceFont(const QString& face, int pointSize) {
    QFont font(face, pointSize, QFont::Bold);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Both checks must fail before the family is replaced: an installed face is kept even when it
    // is proportional, and a missing one is kept when the font actually matched is already
    // fixed-pitch.
    if (!QFontDatabase::hasFamily(face) && !QFontInfo(font).fixedPitch())
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    return font;
}

QStringList fieldsOf(const QString& text) {
    QStringList fields = text.split(QLatin1Char('\t'));
    // Every field ends in a TAB; the empty rest after the last one is no field.
    if (fields.size() > 1 && fields.back().isEmpty()) fields.removeLast();
    return fields;
}

// The longest beginning of the text that fits in `room` pixels: a long name stops before the
// next column instead of running under it.
QString fitted(const QString& text, const QFontMetrics& metrics, int room) {
    QString out = text;
    while (!out.isEmpty() && metrics.horizontalAdvance(out) > room) {
        // Removes a whole surrogate pair at once so a character outside the BMP is never cut in
        // half. If not even one character fits, the result is empty.
        out.chop(out.size() > 1 && out.back().isLowSurrogate() ? 2 : 1);
    }
    return out;
}

// Places pieces of one line. Columns are counted in widths of "W" of the font in use.
class Pieces {
public:
    // The font and its metrics always change together through setFont, so pieces added after a
    // switch to the large font are measured and drawn with it.
    explicit Pieces(const QFont& font) : m_font(font), m_metrics(font) {}

    int w() const { return m_metrics.horizontalAdvance(QLatin1Char('W')); }
    int advance(const QString& text) const { return m_metrics.horizontalAdvance(text); }
    void setFont(const QFont& font) {
        m_font = font;
        m_metrics = QFontMetrics(font);
    }

    // Where a number placed at x starts: one too long for the room before `limit` moves left so that
    // it ends there rather than running into the next column or off the line.
    int numberStart(const QString& text, int x, int limit) const {
        // Example with W = 10 on a 400-pixel row: x = 330, limit = 380 and a 40-pixel amount give
        // min(330, 340) = 330. A 70-pixel amount gives 310, so it ends at 380. The start is never
        // below 0.
        return std::max(0, std::min(x, limit - advance(text)));
    }
    // The text from x, cut at `limit`.
    void at(const QString& text, int x, int y, int limit, const QColor& color) {
        // A limit left of x gives zero room, so the piece is an empty string rather than text
        // drawn past its column.
        m_pieces.append({fitted(text, m_metrics, std::max(0, limit - x)), color, QPoint(x, y), m_font});
    }

    // Moves the list out, so one Pieces object serves a single layout call.
    QList<TvmPOSListBox::Piece> take() { return std::move(m_pieces); }

private:
    QFont m_font;
    QFontMetrics m_metrics;
    QList<TvmPOSListBox::Piece> m_pieces;
};

} // namespace

class TvmPOSListBox::Delegate : public QAbstractItemDelegate {
public:
    explicit Delegate(TvmPOSListBox* box) : QAbstractItemDelegate(box), m_box(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        painter->save();
        // Clipping keeps a piece's glyphs inside its own row.
        painter->setClipRect(option.rect);
        painter->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(m_box->m_background));
        for (const Piece& piece : m_box->layout(index, option.rect.width(), selected, enabled)) {
            painter->setFont(piece.font);
            painter->setPen(piece.color);
            // Each piece gets the space from its offset to the row's bottom-right corner. Its text
            // was already shortened to fit, so single-line drawing needs no further cutting.
            const QRect room(option.rect.topLeft() + piece.pos,
                             QPoint(option.rect.right(), option.rect.bottom()));
            painter->drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, piece.text);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The height comes from lineHeight, so an article with a quantity line or a card takes two
        // text lines.
        return {option.rect.width(), m_box->lineHeight(index)};
    }

private:
    TvmPOSListBox* m_box;
};

TvmPOSListBox::TvmPOSListBox(QWidget* parent) : QWidget(parent), m_list(new QListWidget(this)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_list);

    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new Delegate(this));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows differ in height, so the view scrolls by pixels and not by items, and uniform item
    // sizes stay off.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setUniformItemSizes(false);
    // The register's keys belong to its entry fields; the receipt only shows the bill.
    m_list->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);

    // Fonts must exist before any row is measured. setBackgroundColor then pushes the default
    // colour into the list's palette.
    applyFonts();
    setBackgroundColor(m_background);
}

TvmPOSListBox::~TvmPOSListBox() = default;

void TvmPOSListBox::AddArticle(const std::string& code, const std::string& name, const Decimal& quantity,
                               const Decimal& price, char32_t mark, bool voided) {
    // The header is shown only in fiscal-receipt mode and only before the first article of a bill.
    // m_headerShown is set even when AddHeader shows nothing, and only Clear resets it.
    if (m_likeFiscalBon && !m_headerShown) {
        AddHeader();
        m_headerShown = true;
    }
    const Decimal amount = quantity * price;
    // The fields are code, name, "quantity * price", amount and mark, which layout reads as
    // indices 0–4. Quantity 2 at price 1.50 gives amount 3.00 and a nonzero flag, so the article
    // takes two lines.
    const std::string text =
        formatText("%s\t%s\t%02.3f * %02.2f\t%002.2f\t%c\t", code, name, quantity, price, amount, mark);
    AddString(QString::fromStdString(text), voided ? VoidedArticle : Article, quantity != Decimal::fromInt(1),
              QString::fromStdString(code));
}

void TvmPOSListBox::AddCard(const std::string& holder, const std::string& number, const Decimal& percent) {
    AddString(SeparatorText, Separator);
    // A card line is laid out on two lines: the holder on the first, then the number and the
    // discount.
    AddString(QString::fromStdString(
                  formatText("Карта на %s\tНомер:%s\tОтстъпка:%02.2f%%\t", holder, number, percent)),
              Card);
    AddString(SeparatorText, Separator);
}

void TvmPOSListBox::AddTotal(const Decimal& amount) {
    AddString(SeparatorText, Separator);
    AddString(QString::fromStdString(formatText("ОБЩА СУМА\t%02.2f\t", amount)), Total);
    AddString(SeparatorText, Separator);
}

void TvmPOSListBox::AddResto(const Decimal& total, const Decimal& paid) {
    AddString(SeparatorText, Separator);
    AddString(QString::fromStdString(formatText("ОБЩА СУМА\t%02.2f\t", total)), Change);
    AddString(SeparatorText, Separator);
    AddString(QString::fromStdString(formatText("В БРОЙ\t%02.2f\t", paid)), Change);
    // Change is paid − total. For example, total 7.40 and paid 10.00 give 2.60; a payment below
    // the total shows a negative amount.
    AddString(QString::fromStdString(formatText("РЕСТО\t%02.2f\t", paid - total)), Change);
}

void TvmPOSListBox::AddDiscount(const Decimal& percent, const Decimal& amount) {
    // The fields are label, percent and amount; the amount carries a leading minus.
    AddString(QString::fromStdString(formatText("ОТСЪПКА\t%02.2f %%\t-%02.2f\t", percent, amount)), Discount);
}

void TvmPOSListBox::AddOrder(int guest, int table) {
    AddString(QString::fromStdString(formatText("МАСА %d КЛИЕНТ %d\t", table, guest)), TableGuest);
}

void TvmPOSListBox::AddHeader() {
    if (m_bonHeader.isEmpty()) return;
    // Each header line's index goes into the flag. The closing blank line gets the header's size.
    for (int i = 0; i < m_bonHeader.size(); ++i)
        AddString(m_bonHeader[i], HeaderLine, i);
    AddString(QStringLiteral(" "), HeaderLine, static_cast<int>(m_bonHeader.size()));
}

int TvmPOSListBox::AddString(const QString& text, int kind, int flag, const QString& code) {
    auto* item = new QListWidgetItem(text);
    item->setData(KindRole, kind);
    item->setData(FlagRole, flag);
    item->setData(CodeRole, code);
    m_list->addItem(item);
    const int index = m_list->count() - 1;
    // The new item is the last row, so count − 1 is its index. Selecting it makes it the
    // highlighted line, and scrolling keeps it in view.
    m_list->setCurrentRow(index);
    m_list->scrollToItem(item);
    emit itemAdded();
    return index;
}

void TvmPOSListBox::Clear() {
    m_list->clear();
    // The next AddArticle in fiscal-receipt mode shows the header again.
    m_headerShown = false;
}

// The Windows character set chose the code page of the glyphs. Our fonts are Unicode and the text
// is UTF-8, so the value is only kept for the settings that set it; a change repaints all the same.
void TvmPOSListBox::SetCharset(int charset) {
    // Setting the same value does nothing. A new value only repaints, because layout never reads
    // the charset.
    if (charset == m_charset) return;
    m_charset = charset;
    m_list->viewport()->update();
}

void TvmPOSListBox::SetFontName(const QString& name) {
    if (name == m_fontName) return;
    m_fontName = name;
    applyFonts();
}

void TvmPOSListBox::setBackgroundColor(const QColor& color) {
    m_background = color;
    // The palette's Base and Window are set so any part of the list without rows shows the same
    // colour. The delegate fills rows from m_background.
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    m_list->setPalette(palette);
    m_list->viewport()->update();
}

void TvmPOSListBox::applyFonts() {
    // The normal font uses the configured face, or "Courier" when none is set. The large font
    // always uses "Courier".
    m_normalFont =
        monospaceFont(m_fontName.isEmpty() ? QString::fromLatin1(DefaultFace) : m_fontName, NormalSize);
    m_largeFont = monospaceFont(QString::fromLatin1(DefaultFace), LargeSize);
    relayout();
}

void TvmPOSListBox::relayout() {
    // Line heights follow the fonts; the view asks the delegate again.
    static_cast<QAbstractItemView*>(m_list)->doItemsLayout();
    m_list->viewport()->update();
}

int TvmPOSListBox::lineHeight(const QModelIndex& index) const {
    // Each text line is the font height plus 3 pixels. With a 19-pixel font, a normal row is 22
    // pixels and an article with a quantity line is 44.
    const int normal = QFontMetrics(m_normalFont).height() + 3;
    const int large = QFontMetrics(m_largeFont).height() + 3;
    const int flag = index.data(FlagRole).toInt();
    switch (index.data(KindRole).toInt()) {
    case Change:
    case Total:
    case TableGuest:
        return large;
    case Article:
    case VoidedArticle:
        return flag ? 2 * normal : normal;
    case Card:
        return 2 * normal;
    default:
        return normal;
    }
}

QList<TvmPOSListBox::Piece> TvmPOSListBox::layout(const QModelIndex& index, int width, bool selected,
                                                  bool enabled) const {
    const int kind = index.data(KindRole).toInt();
    const int flag = index.data(FlagRole).toInt();
    const QString text = index.data(Qt::DisplayRole).toString();
    const QStringList fields = fieldsOf(text);
    // A missing field reads as empty, so a short text still lays out without indexing past the
    // list.
    const auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
    const QPalette& palette = m_list->palette();
    // Unspecial text uses the palette's highlighted-text colour on the selected row, the text
    // colour otherwise, and grey when the widget is disabled.
    const QColor plain = selected  ? palette.color(QPalette::HighlightedText)
                         : enabled ? palette.color(QPalette::Text)
                                   : Grey;
    // The second line's offset equals one normal row height, so it lands in the lower half of a
    // two-line row.
    const int second = QFontMetrics(m_normalFont).height() + 3;

    Pieces p(m_normalFont);
    const int W = p.w();
    const int right = width;
    switch (kind) {
    case HeaderLine:
        // Centres the header line; one wider than the row starts at 0 and is cut at the right
        // edge.
        p.at(field(0), std::max(0, (right - p.advance(field(0))) / 2), 0, right, Blue);
        break;
    case Change:
    case Total: {
        p.setFont(m_largeFont);
        const int LW = p.w();
        const QColor color = kind == Change ? (selected ? Aqua : Blue) : (selected ? Lime : Green);
        // The amount starts at 6 large "W" from the right, or further left if it is longer. The
        // label begins at 6 large "W" and stops one "W" before the amount.
        const int amountX = p.numberStart(field(1), right - 6 * LW, right);
        p.at(field(0), 6 * LW, 0, amountX - LW, color);
        p.at(field(1), amountX, 0, right, color);
        break;
    }
    case Article: {
        // The mark takes the last 2 "W". The amount ends at the mark or starts 7 "W" from the
        // right. The code is cut at 6.5 "W", and the name runs from 7 "W" to one "W" before the
        // amount.
        const int markX = right - 2 * W;
        const int amountX = p.numberStart(field(3), right - 7 * W, markX);
        p.at(field(0), 0, 0, 7 * W - W / 2, plain);
        p.at(field(1), 7 * W, 0, amountX - W, plain);
        p.at(field(4), markX, 0, right, plain);
        if (flag) p.at(field(2), 8 * W, second, right, selected ? plain : Blue);
        p.at(field(3), amountX, 0, markX, selected ? Aqua : Blue);
        break;
    }
    case Discount: {
        // The label runs from 6 to 19 "W" and the percent starts at 20 "W". The amount sits in the
        // last 8 "W", moved left when it is longer.
        const int amountX = p.numberStart(field(2), right - 8 * W, right);
        p.at(field(0), 6 * W, 0, 20 * W - W, plain);
        p.at(field(1), 20 * W, 0, amountX - W, Blue);
        p.at(field(2), amountX, 0, right, Red);
        break;
    }
    case VoidedArticle: {
        // A voided article shows only its name, quantity line and amount, all in red, or grey when
        // the widget is disabled and the row is unselected. The amount still ends 2 "W" from the
        // right, where the mark would be.
        const QColor red = !enabled && !selected ? Grey : Red;
        const int amountX = p.numberStart(field(3), right - 7 * W, right - 2 * W);
        p.at(field(1), 0, 0, amountX - W, red);
        if (flag) p.at(field(2), 8 * W, second, right, red);
        p.at(field(3), amountX, 0, right - 2 * W, red);
        break;
    }
    case Separator:
        // The 80 dashes are cut to the row width.
        p.at(field(0), 0, 0, right, plain);
        break;
    case Card:
        p.at(field(0), 0, 0, right, plain);
        p.at(field(1), 0, second, 20 * W - W, plain);
        p.at(field(2), 20 * W, second, right, plain);
        break;
    case TableGuest:
        p.setFont(m_largeFont);
        p.at(field(0), 0, 0, right, plain);
        break;
    default:
        // Unknown kinds draw the whole stored text, TABs included, from the left edge.
        p.at(text, 0, 0, right, plain);
        break;
    }
    return p.take();
}

int TvmPOSListBox::lineCount() const {
    return m_list->count();
}

TvmPOSListBox::Line TvmPOSListBox::line(int i) const {
    Line out;
    const QListWidgetItem* item = m_list->item(i);
    // An index outside the list returns a default Line with kind 0 and no pieces.
    if (!item) return out;
    const QModelIndex index = m_list->model()->index(i, 0);
    out.kind = item->data(KindRole).toInt();
    out.flag = item->data(FlagRole).toInt();
    out.code = item->data(CodeRole).toString();
    out.text = item->text();
    out.fields = fieldsOf(out.text);
    out.height = lineHeight(index);
    // The item rectangle is in viewport coordinates, so it is shifted by the viewport's offset
    // inside this widget.
    out.rect = m_list->visualItemRect(item).translated(m_list->viewport()->mapTo(this, QPoint(0, 0)));
    out.selected = item->isSelected();
    // Uses the viewport width and this widget's enabled state, so the pieces match what the
    // delegate paints. textColor stays an invalid QColor when there are no pieces.
    out.pieces = layout(index, m_list->viewport()->width(), out.selected, isEnabled());
    if (!out.pieces.isEmpty()) out.textColor = out.pieces.front().color;
    return out;
}

} // namespace velmora::pos
