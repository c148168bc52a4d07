#pragma once

#include <QColor>

#include <functional>
#include <optional>
#include <string>

#include "backoffice/base/core/ModuleContext.h"
#include "backoffice/base/core/Prompter.h"
#include "components/QueryModel.h"
#include "db/Transaction.h"

namespace velmora::backoffice {

// What the stock module's windows need from the program: the connection, the questions, the settings
// of PLUs and of the opening balance, the user who saves, and the recipe card ("Преглед" and F3 on a
// recipe; true when it was saved).
struct StockContext {
    db::Transaction& tr;
    Prompter& prompter;
    int pluLength = 6;
    bool editBQuan = false;
    int userId = 0;
    int roundQuan = 3;
    int roundLv = 2;
    std::function<bool(int recipeId)> openRecipe = {};
};

// The stock module's view of the context the shell hands in.
StockContext stockContext(const ModuleContext& context);

// A query model whose rows take a text colour (or background) from the row's values.
class ColouredQueryModel : public components::QueryModel {
public:
    using Colour = std::function<std::optional<QColor>(const ColouredQueryModel&, int row)>;
    ColouredQueryModel(db::Transaction& tr, std::vector<Column> columns, Colour text, Colour background,
                       QObject* parent);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    Colour m_text, m_background;
};

// The stock lists' colour of a row: recipes green, goods blue with a quantity above 0; goods at 0 black
// on the stock list, red on the choice list; below 0 red.
QColor stockRowColour(bool recipe, const common::Decimal& quantity, bool zeroIsRed);

} // namespace velmora::backoffice
