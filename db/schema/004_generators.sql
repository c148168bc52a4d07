/* Generators, and the ids of master rows inserted with FLD_ID = 0 or NULL. */

create generator BON_ID_GEN;
create generator RORD_ID_GEN;
/* The current turnover period; END_OTCHET moves it on. Periods start at 1. */
create generator OTCHET_ID_GEN;
set generator OTCHET_ID_GEN to 1;
create generator STOKI_ID_GEN;
create generator REQ_ID_GEN;
create generator SCRAP_ID_GEN;
create generator REV_ID_GEN;
create generator PAY_ID_GEN;
create generator ORDER_ID_GEN;
create generator PACK_ID_GEN;
create generator CONTR_ID_GEN;
create generator DESCR_ID_GEN;
create generator GROUP_ID_GEN;
create generator TRMARK_ID_GEN;
create generator MERKI_ID_GEN;
create generator DOCS_ID_GEN;
create generator DISC_ID_GEN;
create generator REPORTS_ID_GEN;
create generator MENU_ID_GEN;
create generator MGROUP_ID_GEN;
create generator USERS_ID_GEN;
create generator CLCARD_ID_GEN;
/* Record ids of pending document lines written without one. */
create generator PENDING_REC_GEN;
/* Document counters of the delivery and sales kinds of a new database. */
create generator DOST_COUNTER_GEN;
create generator INVOICE_COUNTER_GEN;
create generator SELL_COUNTER_GEN;

set term ^ ;

create trigger TBL_CONTR_ID for TBL_CONTR active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(CONTR_ID_GEN, 1);
end^

create trigger TBL_DESCRIPT_ID for TBL_DESCRIPT active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(DESCR_ID_GEN, 1);
end^

create trigger TBL_GROUP_ID for TBL_GROUP active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(GROUP_ID_GEN, 1);
end^

create trigger TBL_TRMARK_ID for TBL_TRMARK active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(TRMARK_ID_GEN, 1);
end^

create trigger TBL_MERKI_ID for TBL_MERKI active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(MERKI_ID_GEN, 1);
end^

create trigger TBL_PACK_ID for TBL_PACK active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(PACK_ID_GEN, 1);
end^

create trigger TBL_DOCS_ID for TBL_DOCS active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(DOCS_ID_GEN, 1);
end^

create trigger TBL_DISCOUNTS_ID for TBL_DISCOUNTS active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(DISC_ID_GEN, 1);
end^

create trigger TBL_REPORTS_ID for TBL_REPORTS active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(REPORTS_ID_GEN, 1);
end^

create trigger TBL_MENU_ID for TBL_MENU active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(MENU_ID_GEN, 1);
end^

create trigger TBL_MGROUP_ID for TBL_MGROUP active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(MGROUP_ID_GEN, 1);
end^

create trigger TBL_USERS_ID for TBL_USERS active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(USERS_ID_GEN, 1);
end^

create trigger TBL_CLCARD_ID for TBL_CLCARD active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then new.FLD_ID = gen_id(CLCARD_ID_GEN, 1);
end^

/* The register numbers stands by their position in the list, so a new stand takes the next
   number after the highest; a generator would leave gaps after a failed insert. */
create trigger TBL_STANDS_ID for TBL_STANDS active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then
    select coalesce(max(FLD_ID), 0) + 1 from TBL_STANDS into new.FLD_ID;
end^

/* Menu lines are numbered within their menu. */
create trigger TBL_MENU_ITEMS_ID for TBL_MENU_ITEMS active before insert position 0 as
begin
  if (coalesce(new.FLD_ID, 0) = 0) then
    select coalesce(max(FLD_ID), 0) + 1 from TBL_MENU_ITEMS where FLD_MENU_ID = new.FLD_MENU_ID
      into new.FLD_ID;
end^

/* Pending lines (kind 123) written by an import carry no number, record id or date; they get
   number 0, a record id of their own and today's date, so that the save can find each of them
   again by its key and turn it into a line of the new document. */
create trigger TBL_INITEMS_PENDING for TBL_INITEMS active before insert position 0 as
begin
  if (new.FLD_TYPE = 123) then
  begin
    new.FLD_COUNT = coalesce(new.FLD_COUNT, 0);
    new.FLD_STATUS = coalesce(new.FLD_STATUS, 0);
    new.FLD_DATA = coalesce(new.FLD_DATA, current_date);
  end
  if (new.FLD_REC_ID is null) then new.FLD_REC_ID = mod(gen_id(PENDING_REC_GEN, 1), 50000);
end^

create trigger TBL_SELLITEMS_PENDING for TBL_SELLITEMS active before insert position 0 as
begin
  if (new.FLD_TYPE = 123) then
  begin
    new.FLD_COUNT = coalesce(new.FLD_COUNT, 0);
    new.FLD_STATUS = coalesce(new.FLD_STATUS, 0);
    new.FLD_DATA = coalesce(new.FLD_DATA, current_date);
  end
  if (new.FLD_REC_ID is null) then new.FLD_REC_ID = mod(gen_id(PENDING_REC_GEN, 1), 50000);
end^

set term ; ^
