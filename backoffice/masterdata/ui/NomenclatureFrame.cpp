/*
 * Builds the tab widget for a module's nomenclature tabs. Each tab's widget is chosen from its
 * view kind and page definition, and a page's list is read again whenever its tab becomes current.
 * A module without tabs gets nullptr.
 */
#include "backoffice/masterdata/ui/NomenclatureFrame.h"

#include <QLabel>
#include <QTabWidget>

#include "backoffice/base/core/NomenclaturePages.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/MasterPage.h"
#include "backoffice/masterdata/ui/ContractorFilterBar.h"
#include "backoffice/masterdata/ui/CountersPage.h"
#include "backoffice/masterdata/ui/TPageSystemGroup.h"

namespace velmora::backoffice {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

QWidget* createNomenclatureFrame(int module, db::Transaction& trans, Prompter& prompter, QWidget* parent) {
    const auto& tabs = tabsOfModule(module);
    if (tabs.empty()) return nullptr;
    auto* frame = new QTabWidget(parent);
    frame->setObjectName("nomenclatureFrame");
    for (const NomenclatureTab& tab : tabs) {
        // The view kind is checked before the page definition, so group-tree and counter tabs get
        // their own widgets even when a page is set.
        if (tab.view == TabView::GroupTree) {
            frame->addTab(new TPageSystemGroup(trans, prompter), text(tab.caption));
        } else if (tab.view == TabView::Counters) {
            frame->addTab(new CountersPage(trans, prompter), text(tab.caption));
        } else if (tab.page) {
            auto* page = new MasterPage(trans, *tab.page, prompter);
            // Only the contractors page, matched by the address of its definition, gets a filter
            // bar here, using exact type matching. A change in the bar refreshes the page, and the
            // page is given a way to read the bar's current conditions.
            if (tab.page == &contractorsPage()) {
                auto* bar = new ContractorFilterBar(ContractorFilter::TypeMatch::Exact);
                QObject::connect(bar, &ContractorFilterBar::changed, page,
                                 guard(prompter, page, &MasterPage::refresh));
                page->setFilterBar(bar, [bar] { return bar->conditions(); });
            }
            frame->addTab(page, text(tab.caption));
        } else {
            auto* notYet =
                new QLabel(QObject::tr("%1\n\nТази страница още не е налична.").arg(text(tab.caption)));
            notYet->setObjectName("notAvailable");
            notYet->setAlignment(Qt::AlignCenter);
            frame->addTab(notYet, text(tab.caption));
        }
    }
    // Showing a tab reads its list again.
    QObject::connect(frame, &QTabWidget::currentChanged, frame, guard(prompter, [frame](int index) {
                         if (auto* page = qobject_cast<MasterPage*>(frame->widget(index)))
                             page->refresh();
                         else if (auto* groups = qobject_cast<TPageSystemGroup*>(frame->widget(index)))
                             groups->refresh();
                         else if (auto* counters = qobject_cast<CountersPage*>(frame->widget(index)))
                             counters->refresh();
                     }));
    return frame;
}

} // namespace velmora::backoffice
