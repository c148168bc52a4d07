/*
 * Maps each kind of choice list to one select that yields TEXT and ID columns. choiceRows runs
 * that select on the caller's transaction, binding arg only for the kinds whose select has a
 * parameter, and collects the rows in the order the select returns them.
 */
#include "backoffice/base/core/ChoiceLists.h"

#include "db/Statement.h"

namespace velmora::backoffice {

namespace {

struct ListQuery {
    // The TEXT and ID aliases are the column names choiceRows reads, so every select must use
    // them.
    const char* select; // TEXT and ID, with at most one parameter: the list's argument
    bool takesArg;
};

ListQuery queryOf(ChoiceList list) {
    switch (list) {
    case ChoiceList::Groups:
        return {"select fld_name as TEXT, fld_id as ID from tbl_group where fld_parent = 0 order by fld_name",
                false};
    case ChoiceList::Subgroups:
        return {"select fld_name as TEXT, fld_id as ID from tbl_group where fld_parent = ? order by fld_name",
                true};
    case ChoiceList::Trademarks:
        return {"select fld_name as TEXT, fld_id as ID from tbl_trmark order by fld_name", false};
    case ChoiceList::Descriptions:
        return {"select fld_name as TEXT, fld_id as ID from tbl_descript order by fld_name", false};
    case ChoiceList::Measures:
        return {"select fld_sname as TEXT, fld_id as ID from tbl_merki where fld_type = 0", false};
    case ChoiceList::Stands:
        return {"select fld_name as TEXT, fld_id as ID from tbl_stands", false};
    case ChoiceList::DocumentKinds:
        return {"select fld_name as TEXT, fld_id as ID from tbl_docs where fld_type = ?", true};
    case ChoiceList::Users:
        return {"select fld_name as TEXT, fld_id as ID from tbl_users where fld_type = ?", true};
    case ChoiceList::Menus:
        return {"select fld_name as TEXT, fld_id as ID from tbl_menu order by fld_name", false};
    }
    return {};
}

} // namespace

std::vector<ChoiceRow> choiceRows(db::Transaction& tr, ChoiceList list, int arg) {
    std::vector<ChoiceRow> rows;
    // Top-level groups have parent 0, so querying subgroups of 0 would return them; an id of 0 or
    // less returns an empty list without a query.
    if (list == ChoiceList::Subgroups && arg <= 0) return rows;
    const ListQuery query = queryOf(list);
    db::Statement st(tr, query.select);
    // Only the kinds marked takesArg bind arg; for the others it is ignored.
    if (query.takesArg)
        st.open(arg);
    else
        st.open();
    while (st.fetch())
        rows.push_back({st.opt<std::string>("TEXT").value_or(""), st.get<int>("ID")});
    return rows;
}

} // namespace velmora::backoffice
