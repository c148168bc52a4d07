/* The stock books.

   Every stock movement a posted document or a stored bill causes is one row of TBL_STOCK_BOOK:
   which item, how much, at what price, and which document line caused it. The running columns
   of TBL_STOKI are sums over these rows, kept by the rows' own triggers: a row added adds its
   quantity and value, a row removed takes out exactly what it added. Annulling a document
   removes its rows; posting it again adds them anew. Nothing is ever recomputed from today's
   recipes or prices, so annulling and posting again leaves the books as if posted once.

   Movement kinds (FLD_SOURCE, also FTYPE of REP_STOCK_MOVE):
     0 delivery          (TBL_INITEMS)    -> FLD_DQUAN, FLD_DVALUE, last delivery, TBL_VPRICE
     1 sales invoice     (TBL_SELLITEMS)  -> FLD_SQUAN, last sale
     2 stock count       (TBL_REVITEMS)   -> FLD_RQUAN (the counted difference)
     3 scrap             (TBL_SCRITEM)    -> FLD_SCRQUAN
     4 register sale     (TBL_BONITEMS)   -> FLD_SQUAN, last sale
   FLD_QUAN of goods = FLD_BQUAN + FLD_DQUAN - FLD_SQUAN + FLD_RQUAN - FLD_SCRQUAN.
   FLD_AVR_PRICE = (FLD_BSUMA + FLD_DVALUE) / (FLD_BQUAN + FLD_DQUAN), 0 without quantity.

   When a line counts:
     deliveries, sales invoices: line status 0, kind not 123 (pending), and its document header
       (by number and kind; sales also by date) is posted or not written yet;
     scrap: line status 0 and its header posted or not written yet;
     stock counts: the header is closed (status 0), whatever the lines' own status (a count is
       closed by its header alone; its lines keep status 2);
     bills: line status 0 and the bill (by number and date) not annulled. A bill's lines are
       never changed after they are stored; only the bill's status moves them in and out.
   A sale of a recipe dish (bill or sales invoice) books the dish itself (its FLD_SQUAN counts
   the portions) and takes the gross quantities of its components, per the recipe's base
   quantity, out of stock; a component that is itself a recipe is followed down.
   Deleting document rows (the archive's erase) does not touch the books. */

create generator BOOK_ID_GEN;

create table TBL_STOCK_BOOK (
    FLD_ID          bigint not null primary key,
    FLD_SOURCE      smallint not null,
    /* The document: number (bill number, document count or id), kind, and date for bills. */
    FLD_DOC_NUM     numeric(18,0) not null,
    FLD_DOC_TYPE    smallint default 0 not null,
    FLD_DOC_DATA    date,
    /* The line within it: record id, stock item and date of the line. */
    FLD_LINE_REC    integer,
    FLD_LINE_STOCK  integer,
    FLD_LINE_DATA   date,
    /* The item whose books change (a component, for a recipe line) and by how much. */
    FLD_STOCK_ID    integer not null,
    FLD_RECIPE      smallint default 0 not null,
    FLD_QUAN        numeric(18,3) default 0 not null,
    FLD_VALUE       numeric(18,3) default 0 not null,
    FLD_PRICE       numeric(18,3) default 0 not null,
    FLD_CONTR       integer,
    FLD_NAME        varchar(64),
    FLD_DATA        date,
    FLD_TIME        time
);

create index IX_BOOK_LINE on TBL_STOCK_BOOK (FLD_SOURCE, FLD_DOC_NUM, FLD_DOC_TYPE);
create index IX_BOOK_STOCK on TBL_STOCK_BOOK (FLD_STOCK_ID, FLD_SOURCE, FLD_DATA, FLD_TIME);

create exception E_NO_STOCK 'Няма стока с номер @1.';
create exception E_RECIPE_LOOP 'Рецептата @1 съдържа сама себе си.';
create exception E_BOOK_FIXED 'Редовете на складовата книга не се променят.';

set term ^ ;

/* The running columns belong to the books. Any other update of a stock item (the stock card
   saves the whole row) keeps them as they are; a new item starts with empty books. Quantity on
   hand and average price always follow from the sums. */
create trigger TBL_STOKI_BOOKS for TBL_STOKI active before insert or update position 10 as
begin
  if (rdb$get_context('USER_TRANSACTION', 'VELMORA_BOOKS') is null) then
  begin
    if (inserting) then
    begin
      new.FLD_DQUAN = 0; new.FLD_SQUAN = 0; new.FLD_RQUAN = 0; new.FLD_SCRQUAN = 0;
      new.FLD_DVALUE = 0;
      new.FLD_DOST_DATE = null; new.FLD_DOST_TIME = null;
      new.FLD_SELL_DATE = null; new.FLD_SELL_TIME = null;
      new.FLD_OWN_DOST_PR = coalesce(new.FLD_DOST_PR, 0);
    end
    else
    begin
      new.FLD_DQUAN = old.FLD_DQUAN; new.FLD_SQUAN = old.FLD_SQUAN; new.FLD_RQUAN = old.FLD_RQUAN;
      new.FLD_SCRQUAN = old.FLD_SCRQUAN; new.FLD_DVALUE = old.FLD_DVALUE;
      new.FLD_DOST_DATE = old.FLD_DOST_DATE; new.FLD_DOST_TIME = old.FLD_DOST_TIME;
      new.FLD_SELL_DATE = old.FLD_SELL_DATE; new.FLD_SELL_TIME = old.FLD_SELL_TIME;
      new.FLD_OWN_DOST_PR = old.FLD_OWN_DOST_PR;
      if (new.FLD_DOST_PR is distinct from old.FLD_DOST_PR) then
        new.FLD_OWN_DOST_PR = new.FLD_DOST_PR;
    end
  end
  if (new.FLD_RECIPE = 0) then
    new.FLD_QUAN = coalesce(new.FLD_BQUAN, 0) + coalesce(new.FLD_DQUAN, 0) - coalesce(new.FLD_SQUAN, 0)
                 + coalesce(new.FLD_RQUAN, 0) - coalesce(new.FLD_SCRQUAN, 0);
  if (coalesce(new.FLD_BQUAN, 0) + coalesce(new.FLD_DQUAN, 0) > 0) then
    new.FLD_AVR_PRICE = (coalesce(new.FLD_BSUMA, 0) + coalesce(new.FLD_DVALUE, 0))
                      / (coalesce(new.FLD_BQUAN, 0) + coalesce(new.FLD_DQUAN, 0));
  else
    new.FLD_AVR_PRICE = 0;
end^

create procedure STOCK_CHECK (STOCK_ID integer) as
begin
  if (not exists (select 1 from TBL_STOKI where FLD_ID = :STOCK_ID)) then
    exception E_NO_STOCK using (:STOCK_ID);
end^

/* The goods a quantity of a recipe dish is made of, following recipes inside recipes. */
create procedure RECIPE_LEAVES (RECIPE_ID integer, QUAN numeric(18,4), DEPTH integer)
returns (STOCK_ID integer, LEAF_QUAN numeric(18,4)) as
begin
  suspend;
end^

alter procedure RECIPE_LEAVES (RECIPE_ID integer, QUAN numeric(18,4), DEPTH integer)
returns (STOCK_ID integer, LEAF_QUAN numeric(18,4)) as
declare variable BASE numeric(9,3);
declare variable COMP integer;
declare variable GROSS numeric(18,4);
begin
  if (DEPTH > 16) then exception E_RECIPE_LOOP using (:RECIPE_ID);
  select coalesce(nullif(FLD_BASE, 0), 1) from TBL_STOKI
    where FLD_ID = :RECIPE_ID and FLD_RECIPE = 1 into :BASE;
  for select FLD_STOCK_ID, coalesce(FLD_QUAN, 0) from TBL_STOCKITEMS
      where FLD_ID = :RECIPE_ID and FLD_STOCK_ID <> :RECIPE_ID into :COMP, :GROSS do
  begin
    if (exists (select 1 from TBL_STOKI where FLD_ID = :COMP and FLD_RECIPE = 1)) then
      for select STOCK_ID, LEAF_QUAN from RECIPE_LEAVES(:COMP, :QUAN * :GROSS / :BASE, :DEPTH + 1)
          into :STOCK_ID, :LEAF_QUAN do
        suspend;
    else
    begin
      STOCK_ID = COMP;
      LEAF_QUAN = QUAN * GROSS / BASE;
      suspend;
    end
  end
end^

/* Books one line: one row for the item, or for a dish one row for the dish and one per
   component. */
create procedure BOOK_LINE (
    SOURCE smallint, DOC_NUM numeric(18,0), DOC_TYPE smallint, DOC_DATA date,
    LINE_REC integer, LINE_STOCK integer, LINE_DATA date,
    QUAN numeric(18,3), PRICE numeric(18,3), CONTR integer, NAME varchar(64),
    MDATA date, MTIME time) as
declare variable IS_DISH smallint;
declare variable LEAF integer;
declare variable LEAF_QUAN numeric(18,4);
begin
  IS_DISH = 0;
  if (SOURCE in (1, 4) and exists (select 1 from TBL_STOKI where FLD_ID = :LINE_STOCK and FLD_RECIPE = 1)) then
    IS_DISH = 1;
  insert into TBL_STOCK_BOOK (FLD_ID, FLD_SOURCE, FLD_DOC_NUM, FLD_DOC_TYPE, FLD_DOC_DATA, FLD_LINE_REC,
      FLD_LINE_STOCK, FLD_LINE_DATA, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_VALUE, FLD_PRICE, FLD_CONTR,
      FLD_NAME, FLD_DATA, FLD_TIME)
    values (gen_id(BOOK_ID_GEN, 1), :SOURCE, :DOC_NUM, coalesce(:DOC_TYPE, 0), :DOC_DATA, :LINE_REC,
      :LINE_STOCK, :LINE_DATA, :LINE_STOCK,
      iif(:IS_DISH = 1, 1, (select first 1 FLD_RECIPE from TBL_STOKI where FLD_ID = :LINE_STOCK order by FLD_RECIPE)),
      coalesce(:QUAN, 0), iif(:SOURCE = 0, coalesce(:QUAN, 0) * coalesce(:PRICE, 0), 0), coalesce(:PRICE, 0),
      :CONTR, :NAME, :MDATA, :MTIME);
  if (IS_DISH = 1) then
    for select STOCK_ID, LEAF_QUAN from RECIPE_LEAVES(:LINE_STOCK, coalesce(:QUAN, 0), 0)
        into :LEAF, :LEAF_QUAN do
      insert into TBL_STOCK_BOOK (FLD_ID, FLD_SOURCE, FLD_DOC_NUM, FLD_DOC_TYPE, FLD_DOC_DATA, FLD_LINE_REC,
          FLD_LINE_STOCK, FLD_LINE_DATA, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_VALUE, FLD_PRICE, FLD_CONTR,
          FLD_NAME, FLD_DATA, FLD_TIME)
        values (gen_id(BOOK_ID_GEN, 1), :SOURCE, :DOC_NUM, coalesce(:DOC_TYPE, 0), :DOC_DATA, :LINE_REC,
          :LINE_STOCK, :LINE_DATA, :LEAF, 0, :LEAF_QUAN, 0, 0, :CONTR, :NAME, :MDATA, :MTIME);
end^

/* Takes a line out of the books: exactly the rows it put in. */
create procedure UNBOOK_LINE (
    SOURCE smallint, DOC_NUM numeric(18,0), DOC_TYPE smallint, DOC_DATA date,
    LINE_REC integer, LINE_STOCK integer, LINE_DATA date) as
begin
  delete from TBL_STOCK_BOOK
    where FLD_SOURCE = :SOURCE and FLD_DOC_NUM = :DOC_NUM and FLD_DOC_TYPE = coalesce(:DOC_TYPE, 0)
      and FLD_DOC_DATA is not distinct from :DOC_DATA
      and FLD_LINE_REC is not distinct from :LINE_REC
      and FLD_LINE_STOCK is not distinct from :LINE_STOCK
      and FLD_LINE_DATA is not distinct from :LINE_DATA;
end^

/* The latest delivery that still counts: price, moment. */
create procedure LAST_DELIVERY (STOCK_ID integer, CONTR integer)
returns (PRICE numeric(18,3), MDATA date, MTIME time, FOUND smallint) as
begin
  FOUND = 0;
  select first 1 FLD_PRICE, FLD_DATA, FLD_TIME, 1 from TBL_STOCK_BOOK
    where FLD_STOCK_ID = :STOCK_ID and FLD_SOURCE = 0 and FLD_PRICE > 0
      and (:CONTR is null or FLD_CONTR = :CONTR)
    order by FLD_DATA desc, FLD_TIME desc, FLD_ID desc
    into :PRICE, :MDATA, :MTIME, :FOUND;
  suspend;
end^

/* Moves a booked row into (SIGN = 1) or out of (SIGN = -1) the running columns. */
create procedure BOOK_APPLY (
    SIGN smallint, SOURCE smallint, STOCK_ID integer, RECIPE smallint, QUAN numeric(18,3),
    BOOK_VALUE numeric(18,3), PRICE numeric(18,3), CONTR integer, MDATA date, MTIME time) as
declare variable LAST_DATE date;
declare variable LAST_TIME time;
declare variable LAST_PRICE numeric(18,3);
declare variable FOUND smallint;
declare variable OWN_PRICE numeric(18,3);
begin
  rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', '1');
  if (SOURCE = 0) then
  begin
    update TBL_STOKI set FLD_DQUAN = FLD_DQUAN + :SIGN * :QUAN, FLD_DVALUE = FLD_DVALUE + :SIGN * :BOOK_VALUE
      where FLD_ID = :STOCK_ID and FLD_RECIPE = :RECIPE;
    select FLD_DOST_DATE, FLD_DOST_TIME, FLD_OWN_DOST_PR from TBL_STOKI
      where FLD_ID = :STOCK_ID and FLD_RECIPE = :RECIPE into :LAST_DATE, :LAST_TIME, :OWN_PRICE;
    if (SIGN > 0 and PRICE > 0) then
    begin
      /* A newer delivery sets the last delivery price; a line priced 0 keeps the former one. */
      if (LAST_DATE is null or MDATA > LAST_DATE or (MDATA = LAST_DATE and MTIME >= LAST_TIME)) then
        update TBL_STOKI set FLD_DOST_PR = :PRICE, FLD_DOST_DATE = :MDATA, FLD_DOST_TIME = :MTIME
          where FLD_ID = :STOCK_ID and FLD_RECIPE = :RECIPE;
      if (CONTR is not null and not exists (select 1 from TBL_VPRICE v
            where v.FLD_STOCK_ID = :STOCK_ID and v.FLD_DOST = :CONTR
              and (v.FLD_DATA > :MDATA or (v.FLD_DATA = :MDATA and v.FLD_TIME > :MTIME)))) then
        update or insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_DATA, FLD_TIME)
          values (:STOCK_ID, :CONTR, :PRICE, :MDATA, :MTIME)
          matching (FLD_STOCK_ID, FLD_DOST);
    end
    if (SIGN < 0 and PRICE > 0) then
    begin
      select PRICE, MDATA, MTIME, FOUND from LAST_DELIVERY(:STOCK_ID, null)
        into :LAST_PRICE, :LAST_DATE, :LAST_TIME, :FOUND;
      if (FOUND = 1) then
        update TBL_STOKI set FLD_DOST_PR = :LAST_PRICE, FLD_DOST_DATE = :LAST_DATE, FLD_DOST_TIME = :LAST_TIME
          where FLD_ID = :STOCK_ID and FLD_RECIPE = :RECIPE;
      else
        update TBL_STOKI set FLD_DOST_PR = :OWN_PRICE, FLD_DOST_DATE = null, FLD_DOST_TIME = null
          where FLD_ID = :STOCK_ID and FLD_RECIPE = :RECIPE;
      if (CONTR is not null) then
      begin
        select PRICE, MDATA, MTIME, FOUND from LAST_DELIVERY(:STOCK_ID, :CONTR)
          into :LAST_PRICE, :LAST_DATE, :LAST_TIME, :FOUND;
        if (FOUND = 1) then
          update TBL_VPRICE set FLD_PRICE = :LAST_PRICE, FLD_DATA = :LAST_DATE, FLD_TIME = :LAST_TIME
            where FLD_STOCK_ID = :STOCK_ID and FLD_DOST = :CONTR;
        else
          /* The vendor's price came from deliveries alone: it goes with them. A row the back
             office keeps for the vendor's own code or as main vendor stays. */
          delete from TBL_VPRICE where FLD_STOCK_ID = :STOCK_ID and FLD_DOST = :CONTR
            and coalesce(FLD_EXTERN_PLU, '') = '' and coalesce(FLD_MAIN, 0) = 0;
      end
    end
  end
  else if (SOURCE in (1, 4)) then
  begin
    update TBL_STOKI set FLD_SQUAN = FLD_SQUAN + :SIGN * :QUAN
      where FLD_ID = :STOCK_ID and FLD_RECIPE = :RECIPE;
    select FLD_SELL_DATE, FLD_SELL_TIME from TBL_STOKI
      where FLD_ID = :STOCK_ID and FLD_RECIPE = :RECIPE into :LAST_DATE, :LAST_TIME;
    if (SIGN > 0) then
    begin
      if (LAST_DATE is null or MDATA > LAST_DATE or (MDATA = LAST_DATE and MTIME >= LAST_TIME)) then
        update TBL_STOKI set FLD_SELL_DATE = :MDATA, FLD_SELL_TIME = :MTIME
          where FLD_ID = :STOCK_ID and FLD_RECIPE = :RECIPE;
    end
    else if (LAST_DATE is not distinct from MDATA and LAST_TIME is not distinct from MTIME) then
    begin
      LAST_DATE = null;
      LAST_TIME = null;
      select first 1 FLD_DATA, FLD_TIME from TBL_STOCK_BOOK
        where FLD_STOCK_ID = :STOCK_ID and FLD_SOURCE in (1, 4)
        order by FLD_DATA desc, FLD_TIME desc
        into :LAST_DATE, :LAST_TIME;
      update TBL_STOKI set FLD_SELL_DATE = :LAST_DATE, FLD_SELL_TIME = :LAST_TIME
        where FLD_ID = :STOCK_ID and FLD_RECIPE = :RECIPE;
    end
  end
  else if (SOURCE = 2) then
    update TBL_STOKI set FLD_RQUAN = FLD_RQUAN + :SIGN * :QUAN
      where FLD_ID = :STOCK_ID and FLD_RECIPE = :RECIPE;
  else if (SOURCE = 3) then
    update TBL_STOKI set FLD_SCRQUAN = FLD_SCRQUAN + :SIGN * :QUAN
      where FLD_ID = :STOCK_ID and FLD_RECIPE = :RECIPE;
  rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', null);
  when any do
  begin
    /* The flag must not outlive a failed booking: it would open the running columns to
       every later update of the transaction. */
    rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', null);
    exception;
  end
end^

create trigger TBL_STOCK_BOOK_IN for TBL_STOCK_BOOK active after insert position 0 as
begin
  execute procedure BOOK_APPLY(1, new.FLD_SOURCE, new.FLD_STOCK_ID, new.FLD_RECIPE, new.FLD_QUAN,
    new.FLD_VALUE, new.FLD_PRICE, new.FLD_CONTR, new.FLD_DATA, new.FLD_TIME);
end^

create trigger TBL_STOCK_BOOK_OUT for TBL_STOCK_BOOK active after delete position 0 as
begin
  execute procedure BOOK_APPLY(-1, old.FLD_SOURCE, old.FLD_STOCK_ID, old.FLD_RECIPE, old.FLD_QUAN,
    old.FLD_VALUE, old.FLD_PRICE, old.FLD_CONTR, old.FLD_DATA, old.FLD_TIME);
end^

create trigger TBL_STOCK_BOOK_FIXED for TBL_STOCK_BOOK active before update position 0 as
begin
  exception E_BOOK_FIXED;
end^

/* ---- Deliveries ---- */

create procedure DELIVERY_COUNTS (DOC_NUM numeric(18,0), DOC_TYPE smallint, STATUS smallint)
returns (COUNTS smallint) as
begin
  COUNTS = iif(STATUS = 0 and DOC_TYPE <> 123
               and not exists (select 1 from TBL_IN where FLD_COUNT = :DOC_NUM and FLD_TYPE = :DOC_TYPE
                                 and FLD_STATUS <> 0), 1, 0);
  suspend;
end^

create procedure DELIVERY_LINE_BOOK (DOC_NUM numeric(18,0), DOC_TYPE smallint, REC_ID integer,
    STOCK_ID integer, LINE_DATA date) as
declare variable STATUS smallint;
declare variable QUAN numeric(18,3);
declare variable UNIT_PRICE numeric(18,3);
declare variable SUMA numeric(18,3);
declare variable DOST integer;
declare variable MTIME time;
declare variable NAME varchar(64);
declare variable COUNTS smallint;
begin
  execute procedure UNBOOK_LINE(0, :DOC_NUM, :DOC_TYPE, null, :REC_ID, :STOCK_ID, :LINE_DATA);
  for select i.FLD_STATUS, i.FLD_QUAN, i.FLD_DOST_PR, i.FLD_SUMA, i.FLD_TIME,
          coalesce(i.FLD_DOST, (select first 1 h.FLD_DOST from TBL_IN h
                                where h.FLD_COUNT = i.FLD_COUNT and h.FLD_TYPE = i.FLD_TYPE))
      from TBL_INITEMS i
      where i.FLD_COUNT = :DOC_NUM and i.FLD_TYPE = :DOC_TYPE and i.FLD_REC_ID = :REC_ID
        and i.FLD_STOCK_ID = :STOCK_ID and i.FLD_DATA = :LINE_DATA
      into :STATUS, :QUAN, :UNIT_PRICE, :SUMA, :MTIME, :DOST do
  begin
    select COUNTS from DELIVERY_COUNTS(:DOC_NUM, :DOC_TYPE, :STATUS) into :COUNTS;
    if (COUNTS = 1) then
    begin
      /* The unit price is the line's delivery price of one unit; lines that carry only a sum
         (imported ones) are priced by sum over quantity. */
      if (coalesce(UNIT_PRICE, 0) = 0 and coalesce(QUAN, 0) <> 0) then UNIT_PRICE = coalesce(SUMA, 0) / QUAN;
      select first 1 FLD_NAME from TBL_CONTR where FLD_ID = :DOST into :NAME;
      execute procedure BOOK_LINE(0, :DOC_NUM, :DOC_TYPE, null, :REC_ID, :STOCK_ID, :LINE_DATA,
        :QUAN, :UNIT_PRICE, :DOST, :NAME, :LINE_DATA, :MTIME);
    end
  end
end^

create trigger TBL_INITEMS_BOOKS for TBL_INITEMS active after insert or update position 10 as
begin
  if (updating) then
    execute procedure UNBOOK_LINE(0, old.FLD_COUNT, old.FLD_TYPE, null, old.FLD_REC_ID, old.FLD_STOCK_ID, old.FLD_DATA);
  execute procedure DELIVERY_LINE_BOOK(new.FLD_COUNT, new.FLD_TYPE, new.FLD_REC_ID, new.FLD_STOCK_ID, new.FLD_DATA);
end^

create trigger TBL_INITEMS_CHECK for TBL_INITEMS active before insert or update position 5 as
begin
  execute procedure STOCK_CHECK(new.FLD_STOCK_ID);
end^

create procedure DELIVERY_BOOK (DOC_NUM numeric(18,0), DOC_TYPE smallint) as
declare variable REC_ID integer;
declare variable STOCK_ID integer;
declare variable LINE_DATA date;
begin
  for select FLD_REC_ID, FLD_STOCK_ID, FLD_DATA from TBL_INITEMS
      where FLD_COUNT = :DOC_NUM and FLD_TYPE = :DOC_TYPE
      into :REC_ID, :STOCK_ID, :LINE_DATA do
    execute procedure DELIVERY_LINE_BOOK(:DOC_NUM, :DOC_TYPE, :REC_ID, :STOCK_ID, :LINE_DATA);
end^

create trigger TBL_IN_BOOKS for TBL_IN active after insert or update position 10 as
begin
  if (inserting or new.FLD_STATUS is distinct from old.FLD_STATUS or new.FLD_DOST is distinct from old.FLD_DOST) then
    execute procedure DELIVERY_BOOK(new.FLD_COUNT, new.FLD_TYPE);
  if (updating and (new.FLD_COUNT <> old.FLD_COUNT or new.FLD_TYPE <> old.FLD_TYPE)) then
    execute procedure DELIVERY_BOOK(old.FLD_COUNT, old.FLD_TYPE);
end^

/* ---- Sales invoices ---- */

create procedure SALE_LINE_BOOK (DOC_NUM numeric(18,0), DOC_TYPE smallint, REC_ID integer,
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
      into :STATUS, :QUAN, :PRICE, :CLIENT, :MTIME do
  begin
    select first 1 FLD_NAME from TBL_CONTR where FLD_ID = :CLIENT into :NAME;
    execute procedure BOOK_LINE(1, :DOC_NUM, :DOC_TYPE, null, :REC_ID, :STOCK_ID, :LINE_DATA,
      :QUAN, :PRICE, :CLIENT, :NAME, :LINE_DATA, :MTIME);
  end
end^

create trigger TBL_SELLITEMS_BOOKS for TBL_SELLITEMS active after insert or update position 10 as
begin
  if (updating) then
    execute procedure UNBOOK_LINE(1, old.FLD_COUNT, old.FLD_TYPE, null, old.FLD_REC_ID, old.FLD_STOCK_ID, old.FLD_DATA);
  execute procedure SALE_LINE_BOOK(new.FLD_COUNT, new.FLD_TYPE, new.FLD_REC_ID, new.FLD_STOCK_ID, new.FLD_DATA);
end^

create trigger TBL_SELLITEMS_CHECK for TBL_SELLITEMS active before insert or update position 5 as
begin
  execute procedure STOCK_CHECK(new.FLD_STOCK_ID);
end^

create procedure SALE_BOOK (DOC_NUM numeric(18,0), DOC_TYPE smallint, DOC_DATA date) as
declare variable REC_ID integer;
declare variable STOCK_ID integer;
begin
  for select FLD_REC_ID, FLD_STOCK_ID from TBL_SELLITEMS
      where FLD_COUNT = :DOC_NUM and FLD_TYPE = :DOC_TYPE and FLD_DATA = :DOC_DATA
      into :REC_ID, :STOCK_ID do
    execute procedure SALE_LINE_BOOK(:DOC_NUM, :DOC_TYPE, :REC_ID, :STOCK_ID, :DOC_DATA);
end^

create trigger TBL_SELL_BOOKS for TBL_SELL active after insert or update position 10 as
begin
  if (inserting or new.FLD_STATUS is distinct from old.FLD_STATUS or new.FLD_CLIENT is distinct from old.FLD_CLIENT) then
    execute procedure SALE_BOOK(new.FLD_COUNT, new.FLD_TYPE, new.FLD_DATA);
  if (updating and (new.FLD_COUNT <> old.FLD_COUNT or new.FLD_TYPE <> old.FLD_TYPE or new.FLD_DATA <> old.FLD_DATA)) then
    execute procedure SALE_BOOK(old.FLD_COUNT, old.FLD_TYPE, old.FLD_DATA);
end^

/* ---- Stock counts ---- */

create procedure COUNT_LINE_BOOK (DOC_NUM integer, STOCK_ID integer) as
declare variable DIFF numeric(18,3);
declare variable MDATA date;
declare variable MTIME time;
declare variable NAME varchar(64);
begin
  execute procedure UNBOOK_LINE(2, :DOC_NUM, 0, null, 0, :STOCK_ID, null);
  select first 1 coalesce(FLD_DATA_END, FLD_DATA), FLD_TIME, FLD_NAME from TBL_REVISION
    where FLD_ID = :DOC_NUM and FLD_STATUS = 0 into :MDATA, :MTIME, :NAME;
  if (row_count = 0) then exit;
  for select coalesce(FLD_RES_QUAN, coalesce(FLD_CALC_QUAN, 0) - coalesce(FLD_QUAN, 0))
      from TBL_REVITEMS where FLD_ID = :DOC_NUM and FLD_STOCK_ID = :STOCK_ID
      into :DIFF do
    execute procedure BOOK_LINE(2, :DOC_NUM, 0, null, 0, :STOCK_ID, null, :DIFF, 0, null, :NAME, :MDATA, :MTIME);
end^

create trigger TBL_REVITEMS_BOOKS for TBL_REVITEMS active after insert or update position 10 as
begin
  if (updating) then
    execute procedure UNBOOK_LINE(2, old.FLD_ID, 0, null, 0, old.FLD_STOCK_ID, null);
  execute procedure COUNT_LINE_BOOK(new.FLD_ID, new.FLD_STOCK_ID);
end^

create trigger TBL_REVITEMS_CHECK for TBL_REVITEMS active before insert or update position 5 as
begin
  execute procedure STOCK_CHECK(new.FLD_STOCK_ID);
end^

create procedure COUNT_BOOK (DOC_NUM integer) as
declare variable STOCK_ID integer;
begin
  for select FLD_STOCK_ID from TBL_REVITEMS where FLD_ID = :DOC_NUM into :STOCK_ID do
    execute procedure COUNT_LINE_BOOK(:DOC_NUM, :STOCK_ID);
end^

create trigger TBL_REVISION_BOOKS for TBL_REVISION active after insert or update position 10 as
begin
  if (inserting or new.FLD_STATUS is distinct from old.FLD_STATUS) then
    execute procedure COUNT_BOOK(new.FLD_ID);
  if (updating and new.FLD_ID <> old.FLD_ID) then
    execute procedure COUNT_BOOK(old.FLD_ID);
end^

/* ---- Scrap ---- */

create procedure SCRAP_LINE_BOOK (DOC_NUM integer, REC_ID integer, STOCK_ID integer, LINE_DATA date) as
declare variable QUAN numeric(18,3);
declare variable PRICE numeric(18,3);
declare variable MTIME time;
declare variable NAME varchar(64);
begin
  execute procedure UNBOOK_LINE(3, :DOC_NUM, 0, null, :REC_ID, :STOCK_ID, :LINE_DATA);
  for select i.FLD_QUAN, i.FLD_DOST_PR, i.FLD_TIME,
          (select first 1 h.FLD_NAME from TBL_SCRAP h where h.FLD_ID = i.FLD_ID)
      from TBL_SCRITEM i
      where i.FLD_ID = :DOC_NUM and i.FLD_REC_ID = :REC_ID and i.FLD_STOCK_ID = :STOCK_ID
        and i.FLD_DATA = :LINE_DATA and i.FLD_STATUS = 0
        and not exists (select 1 from TBL_SCRAP h where h.FLD_ID = i.FLD_ID and h.FLD_STATUS <> 0)
      into :QUAN, :PRICE, :MTIME, :NAME do
    execute procedure BOOK_LINE(3, :DOC_NUM, 0, null, :REC_ID, :STOCK_ID, :LINE_DATA, :QUAN, :PRICE, null,
      :NAME, :LINE_DATA, :MTIME);
end^

create trigger TBL_SCRITEM_BOOKS for TBL_SCRITEM active after insert or update position 10 as
begin
  if (updating) then
    execute procedure UNBOOK_LINE(3, old.FLD_ID, 0, null, old.FLD_REC_ID, old.FLD_STOCK_ID, old.FLD_DATA);
  execute procedure SCRAP_LINE_BOOK(new.FLD_ID, new.FLD_REC_ID, new.FLD_STOCK_ID, new.FLD_DATA);
end^

create trigger TBL_SCRITEM_CHECK for TBL_SCRITEM active before insert or update position 5 as
begin
  execute procedure STOCK_CHECK(new.FLD_STOCK_ID);
end^

create procedure SCRAP_BOOK (DOC_NUM integer) as
declare variable REC_ID integer;
declare variable STOCK_ID integer;
declare variable LINE_DATA date;
begin
  for select FLD_REC_ID, FLD_STOCK_ID, FLD_DATA from TBL_SCRITEM where FLD_ID = :DOC_NUM
      into :REC_ID, :STOCK_ID, :LINE_DATA do
    execute procedure SCRAP_LINE_BOOK(:DOC_NUM, :REC_ID, :STOCK_ID, :LINE_DATA);
end^

create trigger TBL_SCRAP_BOOKS for TBL_SCRAP active after insert or update position 10 as
begin
  if (inserting or new.FLD_STATUS is distinct from old.FLD_STATUS) then
    execute procedure SCRAP_BOOK(new.FLD_ID);
  if (updating and new.FLD_ID <> old.FLD_ID) then
    execute procedure SCRAP_BOOK(old.FLD_ID);
end^

/* ---- Bills ---- */

create procedure BILL_BOOK (BON integer, BON_DATA date) as
declare variable STOCK_ID integer;
declare variable QUAN numeric(18,3);
declare variable PRICE numeric(18,3);
declare variable MTIME time;
begin
  delete from TBL_STOCK_BOOK where FLD_SOURCE = 4 and FLD_DOC_NUM = :BON and FLD_DOC_TYPE = 0
    and FLD_DOC_DATA = :BON_DATA;
  if (not exists (select 1 from TBL_BON where FLD_BON = :BON and FLD_DATA = :BON_DATA and FLD_STATUS <> 0)) then
    for select FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_TIME from TBL_BONITEMS
        where FLD_BON = :BON and FLD_DATA = :BON_DATA and FLD_STATUS = 0
        into :STOCK_ID, :QUAN, :PRICE, :MTIME do
      execute procedure BOOK_LINE(4, :BON, 0, :BON_DATA, 0, :STOCK_ID, :BON_DATA, :QUAN, :PRICE, null,
        'Бон ' || :BON, :BON_DATA, :MTIME);
end^

create trigger TBL_BONITEMS_BOOKS for TBL_BONITEMS active after insert position 10 as
begin
  if (new.FLD_STATUS = 0 and not exists (select 1 from TBL_BON where FLD_BON = new.FLD_BON
                                          and FLD_DATA = new.FLD_DATA and FLD_STATUS <> 0)) then
    execute procedure BOOK_LINE(4, new.FLD_BON, 0, new.FLD_DATA, 0, new.FLD_STOCK_ID, new.FLD_DATA,
      new.FLD_QUAN, new.FLD_PRICE, null, 'Бон ' || new.FLD_BON, new.FLD_DATA, new.FLD_TIME);
end^

create trigger TBL_BONITEMS_CHECK for TBL_BONITEMS active before insert position 5 as
begin
  execute procedure STOCK_CHECK(new.FLD_STOCK_ID);
end^

create trigger TBL_BON_BOOKS for TBL_BON active after insert or update position 10 as
begin
  if ((inserting and new.FLD_STATUS <> 0)
      or (updating and (new.FLD_STATUS = 0) is distinct from (old.FLD_STATUS = 0))) then
    execute procedure BILL_BOOK(new.FLD_BON, new.FLD_DATA);
end^

create trigger TBL_RORDERITEMS_CHECK for TBL_RORDERITEMS active before insert position 5 as
begin
  execute procedure STOCK_CHECK(new.FLD_STOCK_ID);
end^

set term ; ^
