/* Sales invoices made from the register's bills.

   An invoice made from bills (FLD_BON = 1 on the invoice or on its line) documents goods the
   bills have already taken out of stock: its lines move no stock, whether it is posted,
   annulled or posted again. A line counts in the books only when neither it nor its invoice
   comes from bills; ticking or clearing the invoice's FLD_BON books its lines again.

   Databases that already hold such invoices had their lines booked a second time: the step at
   the end books every one of them again under the rule above, which takes those rows out. */

set term ^ ;

alter procedure SALE_LINE_BOOK (DOC_NUM numeric(18,0), DOC_TYPE smallint, REC_ID integer,
    STOCK_ID integer, LINE_DATA date) as
declare variable STATUS smallint;
declare variable QUAN numeric(18,3);
declare variable PRICE numeric(18,3);
declare variable CLIENT integer;
declare variable MTIME time;
declare variable NAME varchar(64);
begin
  execute procedure UNBOOK_LINE(1, :DOC_NUM, :DOC_TYPE, null, :REC_ID, :STOCK_ID, :LINE_DATA);
  for select i.FLD_STATUS, i.FLD_QUAN, i.FLD_PRICE, coalesce(i.FLD_CLIENT, h.FLD_CLIENT), i.FLD_TIME
      from TBL_SELLITEMS i
        left join TBL_SELL h on h.FLD_COUNT = i.FLD_COUNT and h.FLD_TYPE = i.FLD_TYPE and h.FLD_DATA = i.FLD_DATA
      where i.FLD_COUNT = :DOC_NUM and i.FLD_TYPE = :DOC_TYPE and i.FLD_REC_ID = :REC_ID
        and i.FLD_STOCK_ID = :STOCK_ID and i.FLD_DATA = :LINE_DATA
        and i.FLD_STATUS = 0 and i.FLD_TYPE <> 123
        and coalesce(h.FLD_STATUS, 0) = 0
        and coalesce(i.FLD_BON, 0) = 0 and coalesce(h.FLD_BON, 0) = 0
      into :STATUS, :QUAN, :PRICE, :CLIENT, :MTIME do
  begin
    select first 1 FLD_NAME from TBL_CONTR where FLD_ID = :CLIENT into :NAME;
    execute procedure BOOK_LINE(1, :DOC_NUM, :DOC_TYPE, null, :REC_ID, :STOCK_ID, :LINE_DATA,
      :QUAN, :PRICE, :CLIENT, :NAME, :LINE_DATA, :MTIME);
  end
end^

alter trigger TBL_SELL_BOOKS active after insert or update position 10 as
begin
  if (inserting or new.FLD_STATUS is distinct from old.FLD_STATUS or new.FLD_CLIENT is distinct from old.FLD_CLIENT
      or new.FLD_BON is distinct from old.FLD_BON) then
    execute procedure SALE_BOOK(new.FLD_COUNT, new.FLD_TYPE, new.FLD_DATA);
  if (updating and (new.FLD_COUNT <> old.FLD_COUNT or new.FLD_TYPE <> old.FLD_TYPE or new.FLD_DATA <> old.FLD_DATA)) then
    execute procedure SALE_BOOK(old.FLD_COUNT, old.FLD_TYPE, old.FLD_DATA);
end^

execute block as
declare variable DOC_NUM numeric(18,0);
declare variable DOC_TYPE smallint;
declare variable DOC_DATA date;
begin
  for select distinct i.FLD_COUNT, i.FLD_TYPE, i.FLD_DATA from TBL_SELLITEMS i
        left join TBL_SELL h on h.FLD_COUNT = i.FLD_COUNT and h.FLD_TYPE = i.FLD_TYPE and h.FLD_DATA = i.FLD_DATA
      where coalesce(i.FLD_BON, 0) = 1 or coalesce(h.FLD_BON, 0) = 1
      into :DOC_NUM, :DOC_TYPE, :DOC_DATA do
    execute procedure SALE_BOOK(:DOC_NUM, :DOC_TYPE, :DOC_DATA);
end^

set term ; ^
