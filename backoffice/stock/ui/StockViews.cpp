#include "backoffice/stock/ui/StockViews.h"

#include <QComboBox>

#include "db/Statement.h"

namespace velmora::backoffice {

ColouredQueryModel::ColouredQueryModel(db::Transaction& tr, std::vector<Column> columns, Colour text, Colour background,
                                       QObject* parent)
    : QueryModel(tr, std::move(columns), parent), m_text(std::move(text)), m_background(std::move(background)) {}

QVariant ColouredQueryModel::data(const QModelIndex& index, int role) const {
    const Colour* rule = role == Qt::ForegroundRole ? &m_text : role == Qt::BackgroundRole ? &m_background : nullptr;
    if (rule && *rule && index.isValid())
        if (const auto colour = (*rule)(*this, index.row()))
            return *colour;
    return QueryModel::data(index, role);
}

void fillIdList(QComboBox& list, db::Transaction& tr, const std::string& select, const std::vector<db::Value>& params,
                const char* none, int selectedId) {
    const QSignalBlocker quiet(list);
    list.clear();
    if (none)
        list.addItem(QString::fromUtf8(none), -1);
    db::Statement st(tr, select);
    st.openWith(params);
    while (st.fetch())
        list.addItem(QString::fromStdString(st.row()[1].asString()), st.row()[0].asInt32());
    const int found = list.findData(selectedId);
    list.setCurrentIndex(found >= 0 ? found : (list.count() ? 0 : -1));
}

int selectedListId(const QComboBox& list) {
    return list.currentIndex() < 0 ? -1 : list.currentData().toInt();
}

QColor stockRowColour(bool recipe, const common::Decimal& quantity, bool zeroIsRed) {
    if (recipe)
        return QColor(0, 128, 0);
    if (quantity > common::Decimal())
        return Qt::blue;
    if (quantity.isZero() && !zeroIsRed)
        return Qt::black;
    return Qt::red;
}

} // namespace velmora::backoffice
