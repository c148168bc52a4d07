#pragma once

#include <QWidget>

#include "backoffice/masterdata/core/ContractorFilter.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace velmora::backoffice {

// The filter fields over a contractors list: "Тип", "Данъчен номер", a name and "Наименование" (the name
// anywhere in the contractor's name instead of at its start). Any change is announced at once.
class ContractorFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit ContractorFilterBar(ContractorFilter::TypeMatch match, QWidget* parent = nullptr);

    ContractorFilter filter() const;
    db::SqlFilter conditions() const { return filter().where(m_match); }
    // -1 every type, 0 suppliers, 1 clients, 2 both.
    void setType(int type);

signals:
    void changed();

private:
    ContractorFilter::TypeMatch m_match;
    QComboBox* m_type;
    QLineEdit* m_vatnum;
    QLineEdit* m_name;
    QCheckBox* m_nameContains;
};

} // namespace velmora::backoffice
