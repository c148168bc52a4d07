#pragma once

#include <functional>
#include <map>

#include "backoffice/base/core/ModuleContext.h"

class QWidget;

namespace velmora::backoffice {

// Module number -> the page the main window shows for it. The right that guards a module, its caption
// and symbol are its row of modules() (base/core/Modules.h); a module without a page here shows "not
// available yet". A new module adds one line to orvaneModules() and nothing to the main window.
class ModuleRegistry {
public:
    using Factory = std::function<QWidget*(const ModuleContext& context, QWidget* parent)>;

    void add(int number, Factory create);
    bool has(int number) const { return m_factories.count(number) != 0; }
    // The module's page built for the context; nullptr for a module without one.
    QWidget* create(int number, const ModuleContext& context, QWidget* parent) const;

private:
    std::map<int, Factory> m_factories;
};

// Orvane's modules: the goods with the recipes (1), the deliveries (2) and delivery invoices (3), the
// sales invoices (4), the register's bills (5), the payments to vendors (11) and from clients (12), the
// nomenclature (10), the menus (17), the system (19).
const ModuleRegistry& orvaneModules();

} // namespace velmora::backoffice
