#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>

#include "common/Decimal.h"

class QListWidget;
class QModelIndex;

namespace velmora::pos {

// The on-screen copy of the bill on the register screen. Every line is a TAB-separated text with a
// kind that decides its height, fonts, colours and columns; columns sit at multiples of the width
// of "W", so the fonts are monospaced. The newest line is selected and scrolled into view.
class TvmPOSListBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(QStringList BonHeader READ BonHeader WRITE SetBonHeader)
    Q_PROPERTY(QStringList BonFooter READ BonFooter WRITE SetBonFooter)
    Q_PROPERTY(bool LikeFiscalBon READ LikeFiscalBon WRITE SetLikeFiscalBon)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)

public:
    enum Kind {
        HeaderLine = 1,
        Change = 5,
        Total = 8,
        Article = 9,
        Discount = 10,
        VoidedArticle = 11,
        Separator = 12,
        Card = 13,
        TableGuest = 14,
    };

    // The light ivory behind the lines.
    static inline const QColor DefaultBackground{248, 252, 224};

    explicit TvmPOSListBox(QWidget* parent = nullptr);
    ~TvmPOSListBox() override;

    // Lines of the bill. Texts are UTF-8; amounts are shown with two decimals, quantities with three.
    // amount = quantity × price; an article whose quantity is not 1 takes two lines, the second
    // showing "quantity * price". The mark is the letter of the tax group ("Б" for group 2).
    void AddArticle(const std::string& code, const std::string& name, const common::Decimal& quantity,
                    const common::Decimal& price, char32_t mark, bool voided);
    void AddCard(const std::string& holder, const std::string& number, const common::Decimal& percent);
    void AddTotal(const common::Decimal& amount);
    // The bill's total, the amount paid and the change (paid − total).
    void AddResto(const common::Decimal& total, const common::Decimal& paid);
    void AddDiscount(const common::Decimal& percent, const common::Decimal& amount);
    // Shows "МАСА <table> КЛИЕНТ <guest>": the table comes first on screen, the guest first here.
    void AddOrder(int guest, int table);
    // The BonHeader lines and a blank line; nothing when there is no header.
    void AddHeader();
    // Adds one line, selects it, scrolls to it and emits itemAdded(); returns its index.
    int AddString(const QString& text, int kind, int flag = 0, const QString& code = {});
    // Empties the list; the next bill gets the header again.
    void Clear();

    int Charset() const { return m_charset; }
    void SetCharset(int charset);
    QString FontName() const { return m_fontName; }
    void SetFontName(const QString& name);
    QStringList BonHeader() const { return m_bonHeader; }
    void SetBonHeader(const QStringList& lines) { m_bonHeader = lines; }
    QStringList BonFooter() const { return m_bonFooter; }
    void SetBonFooter(const QStringList& lines) { m_bonFooter = lines; }
    bool LikeFiscalBon() const { return m_likeFiscalBon; }
    void SetLikeFiscalBon(bool on) { m_likeFiscalBon = on; }
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);

    // What the operator sees, for tests and for the register. Positions and the parts of long texts
    // that fit follow the width the widget has on screen.
    struct Piece {
        QString text;
        QColor color;
        QPoint pos; // top-left, relative to the line's rectangle
        QFont font;
    };
    struct Line {
        int kind = 0;
        int flag = 0;
        QString code;
        QString text;
        QStringList fields;
        int height = 0;
        QRect rect; // in this widget's coordinates
        bool selected = false;
        QColor textColor; // the colour of the line's first piece
        QList<Piece> pieces;
    };
    int lineCount() const;
    Line line(int i) const;

signals:
    // One line was added.
    void itemAdded();

private:
    class Delegate;
    friend class Delegate;

    void applyFonts();
    int lineHeight(const QModelIndex& index) const;
    QList<Piece> layout(const QModelIndex& index, int width, bool selected, bool enabled) const;
    void relayout();

    QListWidget* m_list = nullptr;
    int m_charset = 0;
    QString m_fontName;
    QStringList m_bonHeader;
    QStringList m_bonFooter;
    bool m_likeFiscalBon = false;
    bool m_headerShown = false;
    QColor m_background = DefaultBackground;
    // The column font has the face and size of the normal font, so one font serves both.
    QFont m_normalFont;
    QFont m_largeFont;
};

} // namespace velmora::pos
