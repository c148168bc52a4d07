/*
 * Checks TvmPOSListBox, the register's receipt list, through its public model. Each Add call
 * appends Line records, and line(i) reads back each record's kind, tab-separated text, drawn
 * pieces (text, font, colour, position) and row height. A Box holds one shown widget at a fixed
 * size, so rects and widths are real pixels. Helpers sort the drawn texts and find a piece by its
 * exact text. The tests cover each Add method's lines and signals, two-row articles, colours by
 * kind and for the newest line, the once-per-bill header, column clipping, scrolling, fonts and
 * background, and painting of every kind.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

#include "common/Decimal.h"
#include "pos/ui/vmPOSListBox.h"

using velmora::common::Decimal;
using velmora::pos::TvmPOSListBox;

// Readable failures: Qt strings printed as text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
// Lists print as braces around each quoted element, so a mismatch in shown() output names every
// text.
void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (const auto& text : texts) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}

namespace {

// Amounts are built from strings so that a value such as 0.35 reaches the widget exactly, which
// the expected texts need.
Decimal dec(const char* text) {
    return Decimal::fromString(text);
}

// The colours the widget is expected to use, compared with QColor equality.
const QColor Blue(0, 0, 255);
const QColor Aqua(0, 255, 255);
const QColor Green(0, 128, 0);
const QColor Lime(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor Grey(128, 128, 128);

// The register's receipt: 653 × 333 pixels, on screen.
struct Box {
    // A member, not a pointer, so each test's Box destroys the widget at scope end.
    TvmPOSListBox widget;
    Box() {
        // A fixed size makes line.rect widths and the right-hand columns the same in every run,
        // and show() lays the list out so rects and scrolling are real.
        widget.resize(653, 333);
        widget.show();
    }
    // Lets box->AddArticle(...) read like a call on the widget itself.
    TvmPOSListBox* operator->() { return &widget; }
};

// A separator is recognised by its shape rather than by a fixed width: its first field is all
// dashes, and its text, like every other line's, ends with a tab.
bool isSeparator(const TvmPOSListBox::Line& line) {
    return line.kind == TvmPOSListBox::Separator && !line.fields.isEmpty() &&
           line.fields[0].count(QLatin1Char('-')) == line.fields[0].size() && line.text.endsWith('\t');
}

// Takes a copy, so the caller's list stays unsorted.
QStringList sorted(QStringList texts) {
    texts.sort();
    return texts;
}

// The texts drawn on the line, in no particular order.
QStringList shown(const TvmPOSListBox::Line& line) {
    QStringList texts;
    // Empty pieces are skipped, so only texts that reach the screen are compared.
    for (const auto& piece : line.pieces)
        if (!piece.text.isEmpty()) texts << piece.text;
    // Sorted, because the draw order of pieces is not part of what is checked.
    return sorted(texts);
}

// Returns the first piece whose text matches exactly. nullptr lets a test assert that a text is
// not drawn at all, as with the quantity of a one-unit article.
const TvmPOSListBox::Piece* pieceOf(const TvmPOSListBox::Line& line, const QString& text) {
    for (const auto& piece : line.pieces)
        if (piece.text == text) return &piece;
    return nullptr;
}

// One expected line: its kind as a plain number, its full text and the texts drawn on it.
struct Expected {
    int kind;
    QString text; // empty for a separator
    QStringList shown;
};

// A named call on a fresh widget, and the lines it must produce, in order.
struct AddCase {
    const char* name;
    std::function<void(TvmPOSListBox&)> add;
    std::vector<Expected> lines;
};

// Worked numbers in the cases: 2.5 × 4 = 10.00, and 1.5 × 0.35 = 0.525, which rounds half away
// from zero to 0.53. The change is 20 − 12.40 = 7.60. Quantities show three decimals and prices
// two. A voided article keeps its text but draws neither its code nor its mark, and AddOrder(3, 5)
// names table 5 before guest 3.
TEST(TvmPOSListBox, EveryAddGivesItsLinesTextsAndOneSignalPerLine) {
    const std::vector<AddCase> cases = {
        {"article of quantity 1",
         [](TvmPOSListBox& b) { b.AddArticle("12", "Кафе еспресо", dec("1"), dec("1.80"), U'Б', false); },
         {{9, "12\tКафе еспресо\t1.000 * 1.80\t1.80\tБ\t", {"1.80", "12", "Кафе еспресо", "Б"}}}},
        {"article of quantity 2.5",
         [](TvmPOSListBox& b) { b.AddArticle("7", "Ракия", dec("2.5"), dec("4"), U'Б', false); },
         {{9, "7\tРакия\t2.500 * 4.00\t10.00\tБ\t", {"10.00", "2.500 * 4.00", "7", "Ракия", "Б"}}}},
        {"amount rounded half away from zero",
         [](TvmPOSListBox& b) { b.AddArticle("3", "Хляб", dec("1.5"), dec("0.35"), U'Б', false); },
         {{9, "3\tХляб\t1.500 * 0.35\t0.53\tБ\t", {"0.53", "1.500 * 0.35", "3", "Хляб", "Б"}}}},
        {"voided article",
         [](TvmPOSListBox& b) { b.AddArticle("12", "Кафе", dec("2"), dec("1.80"), U'Б', true); },
         {{11, "12\tКафе\t2.000 * 1.80\t3.60\tБ\t", {"2.000 * 1.80", "3.60", "Кафе"}}}},
        {"discount",
         [](TvmPOSListBox& b) { b.AddDiscount(dec("10"), dec("2.45")); },
         {{10, "ОТСЪПКА\t10.00 %\t-2.45\t", {"-2.45", "10.00 %", "ОТСЪПКА"}}}},
        {"card",
         [](TvmPOSListBox& b) { b.AddCard("Иван Петров", "2500123", dec("7.5")); },
         {{12, {}, {}},
          {13,
           "Карта на Иван Петров\tНомер:2500123\tОтстъпка:7.50%\t",
           {"Карта на Иван Петров", "Номер:2500123", "Отстъпка:7.50%"}},
          {12, {}, {}}}},
        {"total",
         [](TvmPOSListBox& b) { b.AddTotal(dec("24.5")); },
         {{12, {}, {}}, {8, "ОБЩА СУМА\t24.50\t", {"24.50", "ОБЩА СУМА"}}, {12, {}, {}}}},
        {"change",
         [](TvmPOSListBox& b) { b.AddResto(dec("12.40"), dec("20")); },
         {{12, {}, {}},
          {5, "ОБЩА СУМА\t12.40\t", {"12.40", "ОБЩА СУМА"}},
          {12, {}, {}},
          {5, "В БРОЙ\t20.00\t", {"20.00", "В БРОЙ"}},
          {5, "РЕСТО\t7.60\t", {"7.60", "РЕСТО"}}}},
        {"table and guest, the table first",
         [](TvmPOSListBox& b) { b.AddOrder(3, 5); },
         {{14, "МАСА 5 КЛИЕНТ 3\t", {"МАСА 5 КЛИЕНТ 3"}}}},
    };
    // Each case gets its own Box, so line indices start at 0 and the spy counts only that case's
    // signals.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Box box;
        // The spy is attached before the call, so every itemAdded the call emits is counted.
        QSignalSpy added(&box.widget, &TvmPOSListBox::itemAdded);
        c.add(box.widget);
        // ASSERT, not EXPECT, because the loop below indexes c.lines by the widget's count.
        ASSERT_EQ(box->lineCount(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(added.count(), box->lineCount());
        for (int i = 0; i < box->lineCount(); ++i) {
            const auto line = box->line(i);
            const auto& want = c.lines[static_cast<std::size_t>(i)];
            EXPECT_EQ(line.kind, want.kind) << "line " << i;
            // Separator lines carry no expected text; only their dash run's shape is checked.
            if (want.kind == TvmPOSListBox::Separator) {
                EXPECT_TRUE(isSeparator(line)) << line.text.toStdString();
                continue;
            }
            EXPECT_EQ(line.text, want.text) << "line " << i;
            EXPECT_EQ(shown(line), sorted(want.shown)) << "line " << i;
        }
    }
}

// A one-unit article fits one row. Any other quantity takes two rows and sets flag 1, with
// quantity × price on the second row; so does a voided article of quantity 2. The total's larger
// font makes its row taller than normal.
TEST(TvmPOSListBox, ArticleTakesTwoLinesWhenTheQuantityIsNotOne) {
    Box box;
    box->AddArticle("1", "Салата шопска", dec("1"), dec("6.50"), U'Б', false);
    box->AddArticle("2", "Бира", dec("2.5"), dec("3"), U'Б', false);
    box->AddArticle("2", "Бира", dec("2"), dec("3"), U'Б', true);
    box->AddTotal(dec("0"));

    const auto one = box->line(0);
    const auto twoAndHalf = box->line(1);
    const auto voided = box->line(2);
    const auto separator = box->line(3);
    const auto total = box->line(4);
    // The normal row height, taken from a line that is never two rows tall: font height plus 3
    // pixels.
    const int normal = separator.height;
    EXPECT_EQ(one.height, normal);
    EXPECT_EQ(one.flag, 0);
    EXPECT_EQ(twoAndHalf.height, 2 * normal);
    EXPECT_EQ(twoAndHalf.flag, 1);
    EXPECT_EQ(voided.height, 2 * normal);
    EXPECT_GT(total.height, normal);
    EXPECT_EQ(normal, QFontMetrics(one.pieces.front().font).height() + 3);
    EXPECT_EQ(total.height, QFontMetrics(total.pieces.front().font).height() + 3);

    // "quantity * price" on the second line, eight columns in, in blue.
    const auto* qty = pieceOf(twoAndHalf, "2.500 * 3.00");
    ASSERT_NE(qty, nullptr);
    // The font is fixed pitch, so columns are counted in widths of 'W'.
    const int W = QFontMetrics(qty->font).horizontalAdvance('W');
    // Eight columns in and one normal row down. For example, with W = 13 and a 25-pixel row, the
    // piece starts at (104, 25).
    EXPECT_EQ(qty->pos, QPoint(8 * W, normal));
    EXPECT_EQ(qty->color, Blue);
    // No quantity text is drawn for a quantity of 1.
    EXPECT_EQ(pieceOf(one, "1.000 * 6.50"), nullptr);
    // Code, name and mark in columns 0, 7 and two from the right; the amount in blue.
    EXPECT_EQ(pieceOf(one, "1")->pos.x(), 0);
    EXPECT_EQ(pieceOf(one, "Салата шопска")->pos.x(), 7 * W);
    // Right-hand columns are measured from the line's width: the mark sits 2 columns and the
    // amount 7 columns from the right edge.
    EXPECT_EQ(pieceOf(one, "Б")->pos.x(), one.rect.width() - 2 * W);
    EXPECT_EQ(pieceOf(one, "6.50")->pos.x(), one.rect.width() - 7 * W);
    EXPECT_EQ(pieceOf(one, "6.50")->color, Blue);
    // Even a one-row line's rect is exactly one row tall.
    EXPECT_EQ(one.rect.height(), normal);
}

TEST(TvmPOSListBox, ColoursOfEachKindAndOfTheNewestLine) {
    Box box;
    box->AddArticle("12", "Кафе", dec("1"), dec("1.80"), U'Б', true);
    box->AddDiscount(dec("10"), dec("0.18"));
    box->AddResto(dec("1.62"), dec("2"));
    // While it is the newest line, the change line reads aqua; once more lines follow, it reads
    // blue.
    EXPECT_EQ(box->line(6).textColor, Aqua); // the change line, newest
    box->AddTotal(dec("1.62"));
    box->AddArticle("12", "Кафе", dec("1"), dec("1.80"), U'Б', false);

    const auto voided = box->line(0);
    EXPECT_EQ(voided.kind, TvmPOSListBox::VoidedArticle);
    EXPECT_EQ(voided.textColor, Red);
    // A voided article is red in its text and its amount alike.
    EXPECT_EQ(pieceOf(voided, "1.80")->color, Red);
    const auto discount = box->line(1);
    EXPECT_EQ(pieceOf(discount, "10.00 %")->color, Blue);
    // The discount percent is blue and the negative amount red.
    EXPECT_EQ(pieceOf(discount, "-0.18")->color, Red);
    EXPECT_EQ(box->line(6).textColor, Blue);
    EXPECT_EQ(box->line(8).textColor, Green);

    // Only the newest line is selected, in the highlight colours.
    const int last = box->lineCount() - 1;
    for (int i = 0; i < last; ++i)
        EXPECT_FALSE(box->line(i).selected) << i;
    const auto newest = box->line(last);
    EXPECT_TRUE(newest.selected);
    // The selected line uses the palette's highlighted-text colour, and its amount switches from
    // blue to aqua.
    EXPECT_EQ(newest.textColor, box.widget.palette().color(QPalette::HighlightedText));
    EXPECT_EQ(pieceOf(newest, "1.80")->color, Aqua);
    box->AddString("ОБЩА СУМА\t1.62\t", TvmPOSListBox::Total);
    EXPECT_EQ(box->line(last + 1).textColor, Lime);
}

// Disabling the widget turns both a voided and a normal article grey.
TEST(TvmPOSListBox, DisabledListShowsGrey) {
    Box box;
    box->AddArticle("12", "Кафе", dec("1"), dec("1.80"), U'Б', true);
    box->AddArticle("13", "Чай", dec("1"), dec("1.20"), U'Б', false);
    box->AddTotal(dec("1.20"));
    box.widget.setEnabled(false);
    EXPECT_EQ(box->line(0).textColor, Grey);
    EXPECT_EQ(box->line(1).textColor, Grey);
}

// The header appears only with SetLikeFiscalBon(true), and then once per bill. It goes after the
// table/guest line and before the first article, followed by a one-space blank line. Clear() ends
// the bill, so the second pass gets the header again.
TEST(TvmPOSListBox, LikeFiscalBonHeaderComesOncePerBill) {
    Box box;
    box->SetBonHeader({"РЕСТОРАНТ ЛИПА", "ул. Шипка 3"});
    box->AddArticle("1", "Кафе", dec("1"), dec("1.80"), U'Б', false);
    // The header is set but LikeFiscalBon is off, so only the article line appears.
    EXPECT_EQ(box->lineCount(), 1) << "no header unless LikeFiscalBon is set";

    box->Clear();
    EXPECT_EQ(box->lineCount(), 0);
    box->SetLikeFiscalBon(true);
    for (int bill = 0; bill < 2; ++bill) {
        SCOPED_TRACE(bill);
        box->AddOrder(1, 4);
        box->AddArticle("1", "Кафе", dec("1"), dec("1.80"), U'Б', false);
        box->AddArticle("2", "Чай", dec("1"), dec("1.20"), U'Б', false);
        // 1 table/guest line + 2 header lines + 1 blank + 2 articles = 6. The second article adds
        // no second header.
        ASSERT_EQ(box->lineCount(), 6);
        EXPECT_EQ(box->line(0).kind, TvmPOSListBox::TableGuest);
        const QStringList texts = {"РЕСТОРАНТ ЛИПА", "ул. Шипка 3", " "};
        for (int i = 0; i < 3; ++i) {
            const auto header = box->line(1 + i);
            EXPECT_EQ(header.kind, TvmPOSListBox::HeaderLine);
            EXPECT_EQ(header.text, texts[i]);
            EXPECT_EQ(header.textColor, Blue);
        }
        // Flag 0 on the first header line and 1 on the next.
        EXPECT_EQ(box->line(1).flag, 0);
        EXPECT_EQ(box->line(2).flag, 1);
        // Centred.
        const auto first = box->line(1);
        const auto& title = first.pieces.front();
        const int width = QFontMetrics(title.font).horizontalAdvance(title.text);
        // Centred means the left edge is at (line width − text width) / 2, within a pixel for the
        // integer division. For example, a 653-pixel line and a 300-pixel title give 176.
        EXPECT_NEAR(title.pos.x(), (first.rect.width() - width) / 2, 1);
        // The articles keep their codes after the header lines are placed before them.
        EXPECT_EQ(box->line(4).code, "1");
        EXPECT_EQ(box->line(5).code, "2");
        box->Clear();
        EXPECT_EQ(box->lineCount(), 0);
    }

    box->SetBonHeader({});
    box->AddArticle("1", "Кафе", dec("1"), dec("1.80"), U'Б', false);
    EXPECT_EQ(box->lineCount(), 1) << "an empty header adds not even the blank line";
}

// 12 × 9999.99 = 119999.88 must still end before the mark's column, and the long name must be cut
// before the amount starts. The 1234567.89 total must end within its line.
TEST(TvmPOSListBox, LongNamesAndLargeAmountsKeepToTheirColumns) {
    Box box;
    const std::string name = "Агнешко печено с пресни картофи и гарнитура от сезонни зеленчуци";
    box->AddArticle("123456", name, dec("12"), dec("9999.99"), U'Б', false);
    box->AddTotal(dec("1234567.89"));
    const auto article = box->line(0);
    const auto* amount = pieceOf(article, "119999.88");
    const auto* mark = pieceOf(article, "Б");
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(mark, nullptr);
    const QFontMetrics metrics(amount->font);
    EXPECT_LE(amount->pos.x() + metrics.horizontalAdvance(amount->text), mark->pos.x());
    // The name is cut before the amount's column.
    const QString fullName = QString::fromStdString(name);
    // The drawn name is found as a piece longer than 10 characters that is a strict prefix of the
    // full name, so a cut at any length passes.
    const auto shownName = std::find_if(article.pieces.begin(), article.pieces.end(), [&](const auto& piece) {
        return piece.text.size() > 10 && piece.text.size() < fullName.size() &&
               fullName.startsWith(piece.text);
    });
    ASSERT_NE(shownName, article.pieces.end());
    // Strictly less: the cut name may not even touch the amount.
    EXPECT_LT(shownName->pos.x() + metrics.horizontalAdvance(shownName->text), amount->pos.x());

    const auto total = box->line(2);
    const auto* sum = pieceOf(total, "1234567.89");
    ASSERT_NE(sum, nullptr);
    EXPECT_LE(sum->pos.x() + QFontMetrics(sum->font).horizontalAdvance(sum->text), total.rect.width());
}

// 40 articles alternating quantities 2 and 1 make 60 rows, far more than 333 pixels hold. The list
// must scroll so the newest line is wholly inside the widget and the first is out of view.
TEST(TvmPOSListBox, NewestLineIsScrolledIntoView) {
    Box box;
    for (int i = 0; i < 40; ++i)
        box->AddArticle(std::to_string(i), "Кафе", dec(i % 2 ? "1" : "2"), dec("1.80"), U'Б', false);
    const auto newest = box->line(box->lineCount() - 1);
    EXPECT_TRUE(box.widget.rect().contains(newest.rect)) << newest.rect.y();
    EXPECT_FALSE(box.widget.rect().intersects(box->line(0).rect));
}

// Default fonts are bold and fixed pitch: 16 points for ordinary lines, 18 for the total. Changing
// the face or charset re-fonts existing lines without emitting itemAdded, and row heights follow
// the new face's metrics.
TEST(TvmPOSListBox, FontsBackgroundAndCharset) {
    Box box;
    box->AddArticle("1", "Кафе", dec("1"), dec("1.80"), U'Б', false);
    box->AddTotal(dec("1.80"));
    const auto normal = box->line(0).pieces.front().font;
    const auto large = box->line(2).pieces.front().font;
    // The family is printed on failure, since whether a face is fixed pitch depends on the fonts
    // installed.
    EXPECT_TRUE(QFontInfo(normal).fixedPitch()) << QFontInfo(normal).family().toStdString();
    EXPECT_TRUE(normal.bold());
    EXPECT_EQ(normal.pointSize(), 16);
    EXPECT_EQ(large.pointSize(), 18);
    EXPECT_TRUE(large.bold());

    QSignalSpy added(&box.widget, &TvmPOSListBox::itemAdded);
    box->SetFontName("DejaVu Sans Mono");
    box->SetCharset(204);
    EXPECT_EQ(box->FontName(), "DejaVu Sans Mono");
    EXPECT_EQ(box->Charset(), 204);
    EXPECT_EQ(box->line(0).pieces.front().font.family(), "DejaVu Sans Mono");
    // Restyling is not adding, so the spy stays at zero.
    EXPECT_EQ(added.count(), 0);
    // A face of other proportions (taller, where installed): the lines take its height.
    box->SetFontName("DejaVu Math TeX Gyre");
    const auto article = box->line(0);
    // Heights are recomputed from the new font: still font height plus 3.
    EXPECT_EQ(article.height, QFontMetrics(article.pieces.front().font).height() + 3);
    EXPECT_EQ(article.rect.height(), article.height);

    EXPECT_EQ(box->backgroundColor(), QColor(248, 252, 224));
    QImage image = box.widget.grab().toImage();
    // A pixel by the bottom-right corner, away from the few lines, shows the painted background.
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(248, 252, 224));
    box->setBackgroundColor(Qt::white);
    image = box.widget.grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(Qt::white));
}

// Fills the list with every kind: a two-row and a voided article, the card, change lines, and a
// line of unknown kind 99. It then grabs the widget enabled and disabled; more than 1000 pixels
// off the background colour show that lines were drawn.
TEST(TvmPOSListBox, PaintsEveryKind) {
    Box box;
    box->SetLikeFiscalBon(true);
    box->SetBonHeader({"РЕСТОРАНТ ЛИПА"});
    box->AddOrder(2, 7);
    box->AddArticle("1", "Кафе", dec("1"), dec("1.80"), U'Б', false);
    box->AddArticle("2", "Бира", dec("2.5"), dec("3"), U'Б', false);
    box->AddArticle("2", "Бира", dec("0.5"), dec("3"), U'Б', true);
    box->AddCard("Иван Петров", "2500123", dec("10"));
    box->AddDiscount(dec("10"), dec("0.93"));
    box->AddTotal(dec("8.37"));
    box->AddResto(dec("8.37"), dec("10"));
    box->AddString("без вид\tполе", 99);
    // Made taller so the grab covers more of the lines.
    box->resize(653, 800);
    for (bool enabled : {true, false}) {
        box.widget.setEnabled(enabled);
        const QImage image = box.widget.grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(653, 800));
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(248, 252, 224)) ++ink;
        EXPECT_GT(ink, 1000) << "enabled " << enabled;
    }
}

} // namespace
