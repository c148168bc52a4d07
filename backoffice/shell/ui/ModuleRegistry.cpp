/*
 * Maps module numbers to factories that build each module's page, and builds Orvane's single table
 * of them. add stores a factory under a number. create looks the number up and calls the factory
 * with the context and the parent, or returns nullptr when the number has none. orvaneModules
 * fills the table on its first call through an immediately invoked lambda and hands every caller
 * that same registry afterwards. Each factory creates its page with new and passes it the parent.
 */
#include "backoffice/shell/ui/ModuleRegistry.h"

#include "backoffice/base/core/Modules.h"
#include "backoffice/documents/ui/TFrameBon.h"
#include "backoffice/documents/ui/TFrameInInv.h"
#include "backoffice/documents/ui/TFrameInRazp.h"
#include "backoffice/documents/ui/TFrameOrder.h"
#include "backoffice/documents/ui/TFrameROrder.h"
#include "backoffice/documents/ui/TFrameRev.h"
#include "backoffice/documents/ui/TFramePayClient.h"
#include "backoffice/documents/ui/TFramePayVendor.h"
#include "backoffice/documents/ui/TFrameSell.h"
#include "backoffice/masterdata/ui/NomenclatureFrame.h"
#include "backoffice/menus/ui/TFrameMenu.h"
#include "backoffice/recipes/ui/TPageStokiRecipe.h"
#include "backoffice/reports/ui/TFrameReport.h"
#include "backoffice/stock/ui/TFrameStoki.h"

namespace velmora::backoffice {

void ModuleRegistry::add(int number, Factory create) {
    // Assignment through operator[] means a second add with the same number replaces the first
    // factory instead of being ignored.
    m_factories[number] = std::move(create);
}

QWidget* ModuleRegistry::create(int number, const ModuleContext& context, QWidget* parent) const {
    const auto found = m_factories.find(number);
    // An unknown number yields nullptr without calling anything, and the caller decides what to
    // show for it.
    return found == m_factories.end() ? nullptr : found->second(context, parent);
}

const ModuleRegistry& orvaneModules() {
    // A function-local static is initialized once, on the first call, and C++ runs that
    // initialization in one thread even when calls race. Later calls return the same object.
    static const ModuleRegistry registry = [] {
        ModuleRegistry r;
        // The stock page gets its recipes page attached right after it is built. The recipes page
        // receives only the user id and the PLU length from the context, plus the shared stock
        // chooser.
        r.add(StockModule, [](const ModuleContext& c, QWidget* parent) {
            auto* frame = new TFrameStoki(stockContext(c), parent);
            frame->setRecipesPage(new recipes::TPageStokiRecipe(
                c.tr, c.prompter, {.userId = c.userId, .pluLength = c.settings.pluLength}, c.chooseStock));
            return frame;
        });
        r.add(DeliveriesModule,
              [](const ModuleContext& c, QWidget* parent) { return new documents::TFrameInRazp(c, parent); });
        r.add(DeliveryInvoicesModule,
              [](const ModuleContext& c, QWidget* parent) { return new documents::TFrameInInv(c, parent); });
        r.add(SalesModule, [](const ModuleContext& c, QWidget* parent) {
            // The empty braces pass a default-constructed second argument to the sales frame; the
            // bills frame below does the same.
            return new documents::TFrameSell(c, {}, parent);
        });
        r.add(BillsModule, [](const ModuleContext& c, QWidget* parent) {
            return new documents::TFrameBon(c, {}, parent);
        });
        r.add(VendorPaymentsModule, [](const ModuleContext& c, QWidget* parent) {
            return new documents::TFramePayVendor(c, parent);
        });
        r.add(ClientPaymentsModule, [](const ModuleContext& c, QWidget* parent) {
            return new documents::TFramePayClient(c, parent);
        });
        r.add(CountsModule, [](const ModuleContext& c, QWidget* parent) {
            return new documents::TFrameRev(c, parent);
        });
        r.add(CashOrdersModule, [](const ModuleContext& c, QWidget* parent) {
            return new documents::TFrameOrder(c, parent);
        });
        r.add(TableOrdersModule, [](const ModuleContext& c, QWidget* parent) {
            return new documents::TFrameROrder(c, parent);
        });
        r.add(MenuModule, [](const ModuleContext& c, QWidget* parent) {
            // The menu frame takes single fields of the context instead of the whole context,
            // including the menu's own PLU length pluMenuLength.
            return new TFrameMenu(c.tr, c.prompter, c.settings.pluMenuLength, c.userId, c.chooseStock,
                                  parent);
        });
        r.add(ReportsModule, [](const ModuleContext& c, QWidget* parent) {
            return new reports::TFrameReport(c, parent);
        });
        // Nomenclature and system share one factory body. The lambda captures number by value, so
        // each registered copy passes its own module number to createNomenclatureFrame.
        for (const int number : {NomenclatureModule, SystemModule})
            r.add(number, [number](const ModuleContext& c, QWidget* parent) {
                return createNomenclatureFrame(number, c.tr, c.prompter, parent);
            });
        return r;
    }();
    return registry;
}

} // namespace velmora::backoffice
