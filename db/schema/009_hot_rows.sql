/* Rows that every closing of a bill changes: the running columns of the stock rows of the items
   and components it sold, and its operator's turnover row.

   Booked line by line, a bill of twenty dishes updated the same component rows many times over
   (each update leaves a version behind that must be written and cleaned), locked them from its
   first line until its commit, so that desks closing at the same moment queued behind each
   other, and deadlocked when their dishes shared components in another order.

   So a bill whose lines are stored before its header (as the register stores them) is booked
   when the header comes: its book rows are written as before, and then each stock row it moves
   is updated once, in the order of the stock ids, then the turnover row. A row that another
   transaction holds is waited for, and the update is tried again once that transaction has
   finished, instead of failing the bill.

   The server reports that other transaction's commit as a deadlock, as it reports a true one
   (found after its deadlock timeout, when the other transaction waits for a row this one
   holds): an update whose wait took that long gives up, so that the whole transaction is rolled
   back and its rows let go. */

set term ^ ;

/* While a bill's rows are being written, their register sales wait for the one update per item
   that follows. */
alter trigger TBL_STOCK_BOOK_IN as
begin
  if (new.FLD_SOURCE = 4 and rdb$get_context('USER_TRANSACTION', 'VELMORA_BILL_BOOKING') is not null) then
    exit;
  execute procedure BOOK_APPLY(1, new.FLD_SOURCE, new.FLD_STOCK_ID, new.FLD_RECIPE, new.FLD_QUAN,
    new.FLD_VALUE, new.FLD_PRICE, new.FLD_CONTR, new.FLD_DATA, new.FLD_TIME);
end^

/* Books the lines of a bill: its book rows, then one update per stock row it moves. */
create procedure BILL_BOOK_LINES (BON integer, BON_DATA date) as
declare variable STOCK_ID integer;
declare variable RECIPE smallint;
declare variable QUAN numeric(18,3);
declare variable PRICE numeric(18,3);
declare variable MDATA date;
declare variable MTIME time;
declare variable TRIES integer;
declare variable TRIED timestamp;
begin
  rdb$set_context('USER_TRANSACTION', 'VELMORA_BILL_BOOKING', '1');
  for select FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_TIME from TBL_BONITEMS
      where FLD_BON = :BON and FLD_DATA = :BON_DATA and FLD_STATUS = 0
      into :STOCK_ID, :QUAN, :PRICE, :MTIME do
    execute procedure BOOK_LINE(4, :BON, 0, :BON_DATA, 0, :STOCK_ID, :BON_DATA, :QUAN, :PRICE, null,
      'Бон ' || :BON, :BON_DATA, :MTIME);
  rdb$set_context('USER_TRANSACTION', 'VELMORA_BILL_BOOKING', null);

  for select FLD_STOCK_ID, FLD_RECIPE, sum(FLD_QUAN), max(FLD_DATA) from TBL_STOCK_BOOK
      where FLD_SOURCE = 4 and FLD_DOC_NUM = :BON and FLD_DOC_TYPE = 0 and FLD_DOC_DATA = :BON_DATA
      group by FLD_STOCK_ID, FLD_RECIPE order by FLD_STOCK_ID, FLD_RECIPE
      into :STOCK_ID, :RECIPE, :QUAN, :MDATA do
  begin
    select max(FLD_TIME) from TBL_STOCK_BOOK
      where FLD_SOURCE = 4 and FLD_DOC_NUM = :BON and FLD_DOC_TYPE = 0 and FLD_DOC_DATA = :BON_DATA
        and FLD_STOCK_ID = :STOCK_ID and FLD_RECIPE = :RECIPE
      into :MTIME;
    TRIES = 0;
    while (1 = 1) do
    begin
      TRIED = cast('NOW' as timestamp);
      rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', '1');
      update TBL_STOKI set FLD_SQUAN = FLD_SQUAN + :QUAN,
          FLD_SELL_DATE = iif(FLD_SELL_DATE is null or :MDATA > FLD_SELL_DATE
                              or (:MDATA = FLD_SELL_DATE and :MTIME >= FLD_SELL_TIME), :MDATA, FLD_SELL_DATE),
          FLD_SELL_TIME = iif(FLD_SELL_DATE is null or :MDATA > FLD_SELL_DATE
                              or (:MDATA = FLD_SELL_DATE and :MTIME >= FLD_SELL_TIME), :MTIME, FLD_SELL_TIME)
        where FLD_ID = :STOCK_ID and FLD_RECIPE = :RECIPE;
      rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', null);
      leave;
      when gdscode update_conflict, gdscode deadlock, gdscode lock_conflict do
      begin
        /* The update waited for the transaction that held the row; it has finished, and the row
           is read again as that transaction left it. */
        rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', null);
        TRIES = TRIES + 1;
        if (TRIES >= 100 or datediff(millisecond from TRIED to cast('NOW' as timestamp)) > 5000) then exception;
      end
    end
  end
  when any do
  begin
    /* The flags must not outlive a failed booking. */
    rdb$set_context('USER_TRANSACTION', 'VELMORA_BILL_BOOKING', null);
    rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', null);
    exception;
  end
end^

alter procedure BILL_BOOK (BON integer, BON_DATA date) as
begin
  delete from TBL_STOCK_BOOK where FLD_SOURCE = 4 and FLD_DOC_NUM = :BON and FLD_DOC_TYPE = 0
    and FLD_DOC_DATA = :BON_DATA;
  if (not exists (select 1 from TBL_BON where FLD_BON = :BON and FLD_DATA = :BON_DATA and FLD_STATUS <> 0)) then
    execute procedure BILL_BOOK_LINES(:BON, :BON_DATA);
end^

/* A line is booked at once only when its bill's header is already stored and counts; lines
   stored before the header wait for it. */
alter trigger TBL_BONITEMS_BOOKS as
begin
  if (new.FLD_STATUS = 0 and exists (select 1 from TBL_BON where FLD_BON = new.FLD_BON
                                       and FLD_DATA = new.FLD_DATA and FLD_STATUS = 0)) then
    execute procedure BOOK_LINE(4, new.FLD_BON, 0, new.FLD_DATA, 0, new.FLD_STOCK_ID, new.FLD_DATA,
      new.FLD_QUAN, new.FLD_PRICE, null, 'Бон ' || new.FLD_BON, new.FLD_DATA, new.FLD_TIME);
end^

alter trigger TBL_BON_BOOKS as
begin
  if (inserting and new.FLD_STATUS = 0) then
    execute procedure BILL_BOOK_LINES(new.FLD_BON, new.FLD_DATA);
  if (updating and (new.FLD_STATUS = 0) is distinct from (old.FLD_STATUS = 0)) then
    execute procedure BILL_BOOK(new.FLD_BON, new.FLD_DATA);
end^

/* The operator's turnover row: every closing adds to it. The first bills of a period at two
   desks both find no row; the one that inserts second waits for the first, then adds to the row
   the first one committed. */
alter procedure OTCHET_ADD (PERIOD integer, USER_ID integer, SUMA numeric(18,3), TOTAL numeric(18,3),
    MOMENT timestamp) as
declare variable CURRENT_PERIOD integer;
declare variable TRIES integer;
declare variable TRIED timestamp;
begin
  if (PERIOD is null or USER_ID is null) then exit;
  TRIES = 0;
  while (1 = 1) do
  begin
    TRIED = cast('NOW' as timestamp);
    update TBL_OTCHET set FLD_SUMA = FLD_SUMA + :SUMA, FLD_TOTAL = FLD_TOTAL + :TOTAL,
        FLD_DATA = coalesce(:MOMENT, FLD_DATA)
      where FLD_CLEAR = :PERIOD and FLD_USER = :USER_ID;
    if (row_count = 0) then
    begin
      CURRENT_PERIOD = gen_id(OTCHET_ID_GEN, 0);
      insert into TBL_OTCHET (FLD_ID, FLD_DATA, FLD_DATA_OTCHET, FLD_USER, FLD_SUMA, FLD_TOTAL, FLD_NULL, FLD_CLEAR)
        values (iif(:PERIOD = :CURRENT_PERIOD, 0, :PERIOD), :MOMENT, :MOMENT, :USER_ID, :SUMA, :TOTAL,
                iif(:PERIOD = :CURRENT_PERIOD, 0, 1), :PERIOD);
    end
    leave;
    when gdscode update_conflict, gdscode deadlock, gdscode lock_conflict, gdscode unique_key_violation do
    begin
      TRIES = TRIES + 1;
      if (TRIES >= 100 or datediff(millisecond from TRIED to cast('NOW' as timestamp)) > 5000) then exception;
    end
  end
end^

set term ; ^
