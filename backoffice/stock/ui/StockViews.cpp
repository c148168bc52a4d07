/*
 * Maps the shell's ModuleContext onto the stock module's StockContext and supplies the colouring
 * of the stock grids. ColouredQueryModel asks optional callbacks for a row's text or background
 * colour, and stockRowColour picks a row's text colour from its kind and quantity.
 */
#include "backoffice/stock/ui/StockViews.h"

namespace velmora::backoffice {

StockContext stockContext(const ModuleContext& c) {
    const OrvaneSettings& s = c.settings;
    return {.tr = c.tr,
            .prompter = c.prompter,
            .pluLength = s.pluLength,
            .editBQuan = s.editBQuan,
            .userId = c.userId,
            .roundQuan = s.roundQuan,
            .roundLv = s.roundLv,
            .openRecipe = c.openRecipe};
}

ColouredQueryModel::ColouredQueryModel(db::Transaction& tr, std::vector<Column> columns, Colour text,
                                       Colour background, QObject* parent)
    : QueryModel(tr, std::move(columns), parent), m_text(std::move(text)),
      m_background(std::move(background)) {}

QVariant ColouredQueryModel::data(const QModelIndex& index, int role) const {
    // Only the foreground and background roles consult a rule. An empty callback or a nullopt
    // result falls back to the base model.
    const Colour* rule = role == Qt::ForegroundRole   ? &m_text
                         : role == Qt::BackgroundRole ? &m_background
                                                      : nullptr;
    if (rule && *rule && index.isValid())
        if (const auto colour = (*rule)(*this, index.row())) return *colour;
    return QueryModel::data(index, role);
}

QColor stockRowColour(bool recipe, const common::Decimal& quantity, bool zeroIsRed) {
    // Recipes are green whatever their quantity. For goods, -2 gives red, and 0 gives black unless
    // zeroIsRed.
    if (recipe) return QColor(0, 128, 0);
    if (quantity > common::Decimal()) return Qt::blue;
    if (quantity.isZero() && !zeroIsRed) return Qt::black;
    return Qt::red;
}

} // namespace velmora::backoffice
