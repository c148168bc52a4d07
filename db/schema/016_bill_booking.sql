/* A bill booked at a cost that does not grow with the books.

   The closing wrote a bill's stock-book rows line by line, and then looked up the latest moment of
   each stock row it moved with a query of its own, whose plan the engine chose from the index
   statistics. Those date from when the database was made; with years of books behind it the
   engine could walk an item's whole history for every stock row of every bill.

   Now the rows a bill's lines make come from one selectable procedure and are written by one
   statement, and the stock rows they move are summed, with their latest moment, in one grouped
   query along the bill's own index, named in its plan.

   A dish line books its components. When the recipe look-up of a dish whose recipe lists goods
   comes back empty, the line is looked up again; a look-up that stays empty refuses the bill (the
   register keeps it and the operator closes it again) instead of selling the dish without taking
   its components out of stock. */

create exception E_RECIPE_UNREAD 'Съставките на рецептата @1 не се прочетоха: сметката не е записана, затворете я отново.';

set term ^ ;

/* The stock-book rows of a bill: per line, the item or dish itself, and for a dish its
   components (recipes inside recipes followed down). */
create procedure BILL_BOOK_ROWS (BON integer, BON_DATA date)
returns (LINE_STOCK integer, STOCK_ID integer, RECIPE smallint, QUAN numeric(18,4), PRICE numeric(18,3),
         MTIME time) as
declare variable LINE_QUAN numeric(18,3);
declare variable LINE_PRICE numeric(18,3);
declare variable LINE_TIME time;
declare variable LINE_RECIPE smallint;
declare variable LEAVES integer;
declare variable TRIES integer;
begin
  for select FLD_STOCK_ID, coalesce(FLD_QUAN, 0), coalesce(FLD_PRICE, 0), FLD_TIME from TBL_BONITEMS
      where FLD_BON = :BON and FLD_DATA = :BON_DATA and FLD_STATUS = 0
      into :LINE_STOCK, :LINE_QUAN, :LINE_PRICE, :LINE_TIME do
  begin
    /* A dish wins over goods of the same number. */
    LINE_RECIPE = null;
    select first 1 FLD_RECIPE from TBL_STOKI where FLD_ID = :LINE_STOCK order by FLD_RECIPE desc
      into :LINE_RECIPE;
    if (LINE_RECIPE is null) then exception E_NO_STOCK using (:LINE_STOCK);
    STOCK_ID = LINE_STOCK;
    RECIPE = LINE_RECIPE;
    QUAN = LINE_QUAN;
    PRICE = LINE_PRICE;
    MTIME = LINE_TIME;
    suspend;
    if (LINE_RECIPE = 1) then
    begin
      RECIPE = 0;
      PRICE = 0;
      LEAVES = 0;
      TRIES = 0;
      while (LEAVES = 0 and TRIES < 3) do
      begin
        TRIES = TRIES + 1;
        for select STOCK_ID, LEAF_QUAN from RECIPE_LEAVES(:LINE_STOCK, :LINE_QUAN, 0) into :STOCK_ID, :QUAN do
        begin
          LEAVES = LEAVES + 1;
          suspend;
        end
        /* A dish of no goods at all (or only of empty recipes) takes nothing out of stock. */
        if (LEAVES = 0 and not exists (select 1 from TBL_STOCKITEMS i
              where i.FLD_ID = :LINE_STOCK and i.FLD_STOCK_ID <> :LINE_STOCK
                and not exists (select 1 from TBL_STOKI s where s.FLD_ID = i.FLD_STOCK_ID and s.FLD_RECIPE = 1))) then
          leave;
        if (LEAVES = 0 and TRIES >= 3) then exception E_RECIPE_UNREAD using (:LINE_STOCK);
      end
    end
  end
end^

/* Books the lines of a bill: its book rows in one statement, then one update per stock row it
   moves, in the order of the stock ids. */
alter procedure BILL_BOOK_LINES (BON integer, BON_DATA date) as
declare variable STOCK_ID integer;
declare variable RECIPE smallint;
declare variable QUAN numeric(18,3);
declare variable MDATA date;
declare variable MTIME time;
declare variable TRIES integer;
declare variable TRIED timestamp;
begin
  rdb$set_context('USER_TRANSACTION', 'VELMORA_BILL_BOOKING', '1');
  insert into TBL_STOCK_BOOK (FLD_ID, FLD_SOURCE, FLD_DOC_NUM, FLD_DOC_TYPE, FLD_DOC_DATA, FLD_LINE_REC,
      FLD_LINE_STOCK, FLD_LINE_DATA, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_VALUE, FLD_PRICE, FLD_CONTR,
      FLD_NAME, FLD_DATA, FLD_TIME)
    select gen_id(BOOK_ID_GEN, 1), 4, :BON, 0, :BON_DATA, 0, LINE_STOCK, :BON_DATA, STOCK_ID, RECIPE, QUAN, 0,
        PRICE, null, 'Бон ' || :BON, :BON_DATA, MTIME
      from BILL_BOOK_ROWS(:BON, :BON_DATA);
  rdb$set_context('USER_TRANSACTION', 'VELMORA_BILL_BOOKING', null);

  for select FLD_STOCK_ID, FLD_RECIPE, sum(FLD_QUAN), max(FLD_DATA), max(FLD_TIME) from TBL_STOCK_BOOK
      where FLD_SOURCE = 4 and FLD_DOC_NUM = :BON and FLD_DOC_TYPE = 0 and FLD_DOC_DATA = :BON_DATA
      group by FLD_STOCK_ID, FLD_RECIPE
      plan sort (TBL_STOCK_BOOK index (IX_BOOK_LINE))
      order by FLD_STOCK_ID, FLD_RECIPE
      into :STOCK_ID, :RECIPE, :QUAN, :MDATA, :MTIME do
  begin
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

set term ; ^
