/* Turnover of the current period, the period's end, the paid state of documents, the one open
   order per table and guest, and the history of recipe weights. */

create exception E_ORDER_OPEN 'Маса @1, клиент @2 вече има отворена поръчка.';

/* At most one open order per table and guest, also between desks that store at the same
   moment: the index sees uncommitted rows of other transactions. Closed orders index as NULL. */
create unique index UX_RORDER_OPEN on TBL_RORDER
  computed by (iif(FLD_CLOSED = 0, FLD_TABLE * 1000 + FLD_CLIENT, null));

set term ^ ;

/* The same rule with a message an operator can read, for the usual case of committed rows. */
create trigger TBL_RORDER_ONE_OPEN for TBL_RORDER active before insert or update position 0 as
begin
  if (new.FLD_CLOSED = 0 and exists (select 1 from TBL_RORDER where FLD_TABLE = new.FLD_TABLE
        and FLD_CLIENT = new.FLD_CLIENT and FLD_CLOSED = 0 and FLD_ID <> new.FLD_ID)) then
    exception E_ORDER_OPEN using (new.FLD_TABLE, new.FLD_CLIENT);
end^

/* ---- Turnover ---- */

create procedure OTCHET_ADD (PERIOD integer, USER_ID integer, SUMA numeric(18,3), TOTAL numeric(18,3),
    MOMENT timestamp) as
declare variable CURRENT_PERIOD integer;
begin
  if (PERIOD is null or USER_ID is null) then exit;
  CURRENT_PERIOD = gen_id(OTCHET_ID_GEN, 0);
  update TBL_OTCHET set FLD_SUMA = FLD_SUMA + :SUMA, FLD_TOTAL = FLD_TOTAL + :TOTAL,
      FLD_DATA = coalesce(:MOMENT, FLD_DATA)
    where FLD_CLEAR = :PERIOD and FLD_USER = :USER_ID;
  if (row_count = 0) then
    insert into TBL_OTCHET (FLD_ID, FLD_DATA, FLD_DATA_OTCHET, FLD_USER, FLD_SUMA, FLD_TOTAL, FLD_NULL, FLD_CLEAR)
      values (iif(:PERIOD = :CURRENT_PERIOD, 0, :PERIOD), :MOMENT, :MOMENT, :USER_ID, :SUMA, :TOTAL,
              iif(:PERIOD = :CURRENT_PERIOD, 0, 1), :PERIOD);
end^

/* A stored bill counts in its operator's turnover of its period while it is not annulled. */
create trigger TBL_BON_TURNOVER for TBL_BON active after insert or update position 20 as
begin
  if (updating and old.FLD_STATUS = 0) then
    execute procedure OTCHET_ADD(old.FLD_CLEAR, old.FLD_USER, -coalesce(old.FLD_TOTAL, 0),
      -(coalesce(old.FLD_TOTAL, 0) + coalesce(old.FLD_SERVICE, 0)), null);
  if (new.FLD_STATUS = 0) then
    execute procedure OTCHET_ADD(new.FLD_CLEAR, new.FLD_USER, coalesce(new.FLD_TOTAL, 0),
      coalesce(new.FLD_TOTAL, 0) + coalesce(new.FLD_SERVICE, 0), new.FLD_DATETIME);
end^

/* Ends the current turnover period: its rows are closed (FLD_NULL = 1, FLD_ID = the period's
   number) and the next bills carry the next period. Returns the number of the ended period. */
create procedure END_OTCHET returns (FPERIOD integer) as
begin
  update TBL_OTCHET set FLD_NULL = 1, FLD_ID = FLD_CLEAR where FLD_NULL = 0;
  FPERIOD = gen_id(OTCHET_ID_GEN, 1) - 1;
  suspend;
end^

/* ---- Paid state of deliveries and sales invoices ----
   A payment line counts while it and its payment are posted (status 0). Its FLD_FORPAY is
   added to FLD_PAY_SUMA of the document it names (FLD_TYPE 0: a delivery of TBL_IN, 1: a sales
   invoice of TBL_SELL; by number FLD_DOC_COUNT and kind FLD_DOC_TYPE, invoices also by date
   when FLD_DOC_DATA is given). A document is paid (FLD_PAYED = 1, on its lines too) once its
   paid sum is above 0 and reaches its total rounded to the 2 decimals in which payments are
   proposed, and unpaid again when an annulled payment takes it below. A document no payment has
   named keeps the flag it was written with. */

create procedure PAY_APPLY (PAY_TYPE integer, DOC_COUNT numeric(18,0), DOC_TYPE integer, DOC_DATA date,
    AMOUNT numeric(18,3)) as
begin
  if (AMOUNT is null or AMOUNT = 0) then exit;
  if (PAY_TYPE = 0) then
  begin
    update TBL_IN set FLD_PAY_SUMA = coalesce(FLD_PAY_SUMA, 0) + :AMOUNT,
        FLD_PAYED = iif(coalesce(FLD_PAY_SUMA, 0) + :AMOUNT > 0
                        and coalesce(FLD_PAY_SUMA, 0) + :AMOUNT >= round(coalesce(FLD_TOTAL, 0), 2), 1, 0)
      where FLD_COUNT = :DOC_COUNT and FLD_TYPE = :DOC_TYPE;
    update TBL_INITEMS i set FLD_PAYED = (select first 1 h.FLD_PAYED from TBL_IN h
                                            where h.FLD_COUNT = i.FLD_COUNT and h.FLD_TYPE = i.FLD_TYPE)
      where FLD_COUNT = :DOC_COUNT and FLD_TYPE = :DOC_TYPE;
  end
  else
  begin
    update TBL_SELL set FLD_PAY_SUMA = coalesce(FLD_PAY_SUMA, 0) + :AMOUNT,
        FLD_PAYED = iif(coalesce(FLD_PAY_SUMA, 0) + :AMOUNT > 0
                        and coalesce(FLD_PAY_SUMA, 0) + :AMOUNT >= round(coalesce(FLD_TOTAL, 0), 2), 1, 0)
      where FLD_COUNT = :DOC_COUNT and FLD_TYPE = :DOC_TYPE and (:DOC_DATA is null or FLD_DATA = :DOC_DATA);
    update TBL_SELLITEMS i set FLD_PAYED = (select first 1 h.FLD_PAYED from TBL_SELL h
                                              where h.FLD_COUNT = i.FLD_COUNT and h.FLD_TYPE = i.FLD_TYPE
                                                and h.FLD_DATA = i.FLD_DATA)
      where FLD_COUNT = :DOC_COUNT and FLD_TYPE = :DOC_TYPE and (:DOC_DATA is null or FLD_DATA = :DOC_DATA);
  end
end^

create procedure PAY_LINE_COUNTS (PAY_ID integer, PAY_TYPE integer, STATUS integer)
returns (COUNTS smallint) as
begin
  COUNTS = iif(coalesce(STATUS, 0) = 0 and not exists (select 1 from TBL_PAY where FLD_ID = :PAY_ID
                 and FLD_TYPE = :PAY_TYPE and coalesce(FLD_STATUS, 0) <> 0), 1, 0);
  suspend;
end^

create trigger TBL_PAYITEMS_PAID for TBL_PAYITEMS active after insert or update position 10 as
declare variable COUNTS smallint;
begin
  if (updating) then
  begin
    select COUNTS from PAY_LINE_COUNTS(old.FLD_ID, old.FLD_TYPE, old.FLD_STATUS) into :COUNTS;
    if (COUNTS = 1) then
      execute procedure PAY_APPLY(old.FLD_TYPE, old.FLD_DOC_COUNT, old.FLD_DOC_TYPE, old.FLD_DOC_DATA,
        -old.FLD_FORPAY);
  end
  select COUNTS from PAY_LINE_COUNTS(new.FLD_ID, new.FLD_TYPE, new.FLD_STATUS) into :COUNTS;
  if (COUNTS = 1) then
    execute procedure PAY_APPLY(new.FLD_TYPE, new.FLD_DOC_COUNT, new.FLD_DOC_TYPE, new.FLD_DOC_DATA,
      new.FLD_FORPAY);
end^

/* A payment annulled or posted again as a whole moves its posted lines out or in. */
create trigger TBL_PAY_PAID for TBL_PAY active after insert or update position 10 as
declare variable SIGN smallint;
declare variable DOC_COUNT numeric(18,0);
declare variable DOC_TYPE integer;
declare variable DOC_DATA date;
declare variable AMOUNT numeric(18,3);
begin
  SIGN = 0;
  if (inserting and coalesce(new.FLD_STATUS, 0) <> 0) then SIGN = -1;
  if (updating and coalesce(old.FLD_STATUS, 0) = 0 and coalesce(new.FLD_STATUS, 0) <> 0) then SIGN = -1;
  if (updating and coalesce(old.FLD_STATUS, 0) <> 0 and coalesce(new.FLD_STATUS, 0) = 0) then SIGN = 1;
  if (SIGN = 0) then exit;
  for select FLD_DOC_COUNT, FLD_DOC_TYPE, FLD_DOC_DATA, FLD_FORPAY from TBL_PAYITEMS
      where FLD_ID = new.FLD_ID and FLD_TYPE = new.FLD_TYPE and coalesce(FLD_STATUS, 0) = 0
      into :DOC_COUNT, :DOC_TYPE, :DOC_DATA, :AMOUNT do
    execute procedure PAY_APPLY(new.FLD_TYPE, :DOC_COUNT, :DOC_TYPE, :DOC_DATA, :SIGN * :AMOUNT);
end^

/* ---- Recipe weights ----
   A change of a component's gross quantity is kept with the user who made it; the programs
   name their user in the session variable VELMORA_USER. */
create trigger TBL_STOCKITEMS_HISTORY for TBL_STOCKITEMS active after update position 0 as
begin
  if (new.FLD_QUAN is distinct from old.FLD_QUAN) then
    insert into TBL_CHSTITEMS (FLD_ID, FLD_STOCK_ID, FLD_DATA, FLD_TIME, FLD_OLD_QUAN, FLD_QUAN, FLD_USER)
      values (new.FLD_ID, new.FLD_STOCK_ID, current_date, current_time, old.FLD_QUAN, new.FLD_QUAN,
              rdb$get_context('USER_SESSION', 'VELMORA_USER'));
end^

set term ; ^
