/* Report and request procedures. Bills count while not annulled (FLD_STATUS = 0); amounts are
   the bills' totals after discounts (FLD_TOTAL). */

set term ^ ;

/* Turnover of the current period per stand, for operator OPERATOR_ID or all when 0.
   FSUMA: line totals; FTOTAL: the same with each bill's service charge shared out over its
   lines by their totals. A line's stand is its stock item's FLD_STAND, the stand's name that of
   the stand with that number; items of no stand are summed under "Без щанд". */
create procedure REP_OBOROT_STAND (OPERATOR_ID integer)
returns (FNAME varchar(64), FSUMA numeric(18,3), FTOTAL numeric(18,3)) as
declare variable PERIOD integer;
declare variable STAND integer;
begin
  PERIOD = gen_id(OTCHET_ID_GEN, 0);
  for select s.STAND, sum(s.LINE_TOTAL), sum(s.LINE_TOTAL + s.LINE_SERVICE)
      from (select (select first 1 k.FLD_STAND from TBL_STOKI k where k.FLD_ID = i.FLD_STOCK_ID
                    order by k.FLD_RECIPE) as STAND,
                   coalesce(i.FLD_TOTAL, 0) as LINE_TOTAL,
                   iif(coalesce(b.FLD_TOTAL, 0) = 0, 0,
                       coalesce(i.FLD_TOTAL, 0) * coalesce(b.FLD_SERVICE, 0) / b.FLD_TOTAL) as LINE_SERVICE
            from TBL_BON b join TBL_BONITEMS i on i.FLD_BON = b.FLD_BON and i.FLD_DATA = b.FLD_DATA
            where b.FLD_CLEAR = :PERIOD and b.FLD_STATUS = 0 and i.FLD_STATUS = 0
              and (:OPERATOR_ID = 0 or b.FLD_USER = :OPERATOR_ID)) s
      group by s.STAND
      into :STAND, :FSUMA, :FTOTAL do
  begin
    FNAME = null;
    select first 1 FLD_NAME from TBL_STANDS where FLD_ID = :STAND into :FNAME;
    FNAME = coalesce(FNAME, 'Без щанд');
    suspend;
  end
end^

/* Quantities and amounts sold at the register between two moments, per stock item. The third
   argument names the menu whose codes and names label the items; an item without a line in
   that menu shows its own stock code and name. */
create procedure REP_COUNT_SELL (FROM_MOMENT timestamp, TO_MOMENT timestamp, MENU_ID integer)
returns (PLU varchar(8), NAME varchar(64), TOTALQUAN numeric(18,3), TOTALSUMA numeric(18,3)) as
declare variable STOCK_ID integer;
begin
  for select i.FLD_STOCK_ID, sum(i.FLD_QUAN), sum(i.FLD_TOTAL)
      from TBL_BONITEMS i join TBL_BON b on b.FLD_BON = i.FLD_BON and b.FLD_DATA = i.FLD_DATA
      where b.FLD_STATUS = 0 and i.FLD_STATUS = 0
        and i.FLD_DATETIME >= :FROM_MOMENT and i.FLD_DATETIME <= :TO_MOMENT
      group by i.FLD_STOCK_ID
      into :STOCK_ID, :TOTALQUAN, :TOTALSUMA do
  begin
    PLU = null;
    NAME = null;
    select first 1 FLD_PLU, FLD_NAME from TBL_MENU_ITEMS where FLD_MENU_ID = :MENU_ID and FLD_STOCK_ID = :STOCK_ID
      order by FLD_ID into :PLU, :NAME;
    if (PLU is null) then
      select first 1 FLD_PLU, FLD_NAME from TBL_STOKI where FLD_ID = :STOCK_ID order by FLD_RECIPE
        into :PLU, :NAME;
    suspend;
  end
end^

/* Turnover per operator between two moments. The third argument is an operator id, or 0 for
   all operators. */
create procedure REP_OBOROT_CUSERS (FROM_MOMENT timestamp, TO_MOMENT timestamp, OPERATOR_ID integer)
returns (ID integer, NAME varchar(64), TOTALCOUNT integer, TOTALSUMA numeric(18,3)) as
begin
  for select b.FLD_USER, count(*), sum(b.FLD_TOTAL) from TBL_BON b
      where b.FLD_STATUS = 0 and b.FLD_DATETIME >= :FROM_MOMENT and b.FLD_DATETIME <= :TO_MOMENT
        and (:OPERATOR_ID = 0 or b.FLD_USER = :OPERATOR_ID)
      group by b.FLD_USER
      into :ID, :TOTALCOUNT, :TOTALSUMA do
  begin
    NAME = null;
    select first 1 FLD_NAME from TBL_USERS where FLD_ID = :ID order by FLD_TYPE desc into :NAME;
    suspend;
  end
end^

/* Turnover of every day from FIRST_DAY to LAST_DAY, days without bills included. */
create procedure REP_OBOROT_DAY (FIRST_DAY date, LAST_DAY date)
returns (FIDATA integer, FDATA date, FSUMA numeric(18,3)) as
begin
  FIDATA = 1;
  FDATA = FIRST_DAY;
  while (FDATA <= LAST_DAY) do
  begin
    select coalesce(sum(FLD_TOTAL), 0) from TBL_BON where FLD_DATA = :FDATA and FLD_STATUS = 0 into :FSUMA;
    suspend;
    FIDATA = FIDATA + 1;
    FDATA = FDATA + 1;
  end
end^

/* Turnover per hour of the day (0 to 23) over the days from FIRST_DAY to LAST_DAY. */
create procedure REP_TIME_OBOROT (FIRST_DAY date, LAST_DAY date)
returns (FITIME integer, FTOTAL numeric(18,3)) as
begin
  FITIME = 0;
  while (FITIME < 24) do
  begin
    select coalesce(sum(FLD_TOTAL), 0) from TBL_BON
      where FLD_DATA >= :FIRST_DAY and FLD_DATA <= :LAST_DAY and FLD_STATUS = 0
        and extract(hour from FLD_TIME) = :FITIME
      into :FTOTAL;
    suspend;
    FITIME = FITIME + 1;
  end
end^

/* The movements of one stock item: FTYPE 0 delivery, 1 sales invoice, 2 stock count
   (the counted difference), 3 scrap, 4 register sale (for a component of a dish, what the
   dish took). FNAME is the vendor or client, the count's or the scrap's name, or the bill.
   FTOTALQUAN is the total of the movements of the row's kind. */
create procedure REP_STOCK_MOVE (STOCK_ID integer)
returns (FNAME varchar(64), FDATA date, FQUAN numeric(18,3), FTYPE integer, FPRICE numeric(18,3),
         FTOTALQUAN numeric(18,3)) as
begin
  for select b.FLD_NAME, b.FLD_DATA, b.FLD_QUAN, b.FLD_SOURCE, b.FLD_PRICE,
        (select sum(t.FLD_QUAN) from TBL_STOCK_BOOK t where t.FLD_STOCK_ID = b.FLD_STOCK_ID
           and t.FLD_SOURCE = b.FLD_SOURCE)
      from TBL_STOCK_BOOK b where b.FLD_STOCK_ID = :STOCK_ID
      into :FNAME, :FDATA, :FQUAN, :FTYPE, :FPRICE, :FTOTALQUAN do
    suspend;
end^

/* The columns a request proposal can be narrowed by. FDELETE and FPROM are 0 (no stock item is
   marked for deletion or promotion in this database); FDISABLE is 1 when the item is on menus
   and disabled on every one of them; FMINUS is 1 when its quantity on hand is below zero. */
create procedure REQUEST_ITEM (STOCK_ID integer)
returns (FNAME varchar(64), FPLU varchar(8), FTRMARK integer, FDESCRIPT integer, FGROUP integer,
         FSUBGROUP integer, FMEASURE integer, FDELETE integer, FDISABLE integer, FMINUS integer,
         FPROM integer, FQUAN numeric(18,3), FDOST_PRICE numeric(18,3), FSELL_PRICE numeric(18,3)) as
begin
  select FLD_NAME, FLD_PLU, FLD_TRMARK, FLD_DESCRIPT, FLD_GROUP, FLD_SUBGROUP, FLD_MEASURE,
         iif(FLD_QUAN < 0, 1, 0), FLD_QUAN, FLD_DOST_PR, FLD_SELL_PR
    from TBL_STOKI where FLD_ID = :STOCK_ID and FLD_RECIPE = 0
    into :FNAME, :FPLU, :FTRMARK, :FDESCRIPT, :FGROUP, :FSUBGROUP, :FMEASURE, :FMINUS, :FQUAN,
         :FDOST_PRICE, :FSELL_PRICE;
  FDELETE = 0;
  FPROM = 0;
  FDISABLE = iif(exists (select 1 from TBL_MENU_ITEMS where FLD_STOCK_ID = :STOCK_ID)
                 and not exists (select 1 from TBL_MENU_ITEMS where FLD_STOCK_ID = :STOCK_ID
                                   and coalesce(FLD_DISABLE, 0) = 0), 1, 0);
  suspend;
end^

/* Goods of a vendor (by tax number; all goods when it is empty): an item is the vendor's when
   a vendor price row ties it to the vendor. */
create procedure VENDOR_GOODS (VATNUM varchar(16))
returns (STOCK_ID integer) as
begin
  if (trim(coalesce(VATNUM, '')) = '') then
    for select FLD_ID from TBL_STOKI where FLD_RECIPE = 0 into :STOCK_ID do suspend;
  else
    for select distinct v.FLD_STOCK_ID from TBL_VPRICE v join TBL_CONTR c on c.FLD_ID = v.FLD_DOST
        where trim(c.FLD_VATNUM) = trim(:VATNUM)
          and exists (select 1 from TBL_STOKI s where s.FLD_ID = v.FLD_STOCK_ID and s.FLD_RECIPE = 0)
        into :STOCK_ID do
      suspend;
end^

/* Goods below their minimum. The proposal is the item's set request quantity when it has one,
   else what brings it up to its maximum (or to its minimum when no maximum above it is set). */
create procedure REQUEST_MIN_QUAN (VATNUM varchar(16))
returns (FID integer, FNAME varchar(64), FPLU varchar(8), FTRMARK integer, FDESCRIPT integer,
         FGROUP integer, FSUBGROUP integer, FMEASURE integer, FDELETE integer, FDISABLE integer,
         FMINUS integer, FPROM integer, FQUAN numeric(18,3), FREQQUAN numeric(18,3),
         FDOST_PRICE numeric(18,3), FSELL_PRICE numeric(18,3)) as
declare variable DOST_MIN numeric(18,3);
declare variable DOST_MAX numeric(18,3);
declare variable DOST_REQUEST numeric(18,3);
begin
  for select g.STOCK_ID, s.FLD_DOST_MIN, s.FLD_DOST_MAX, s.FLD_DOST_REQUEST
      from VENDOR_GOODS(:VATNUM) g join TBL_STOKI s on s.FLD_ID = g.STOCK_ID and s.FLD_RECIPE = 0
      where s.FLD_QUAN < s.FLD_DOST_MIN
      into :FID, :DOST_MIN, :DOST_MAX, :DOST_REQUEST do
  begin
    select FNAME, FPLU, FTRMARK, FDESCRIPT, FGROUP, FSUBGROUP, FMEASURE, FDELETE, FDISABLE, FMINUS, FPROM,
           FQUAN, FDOST_PRICE, FSELL_PRICE from REQUEST_ITEM(:FID)
      into :FNAME, :FPLU, :FTRMARK, :FDESCRIPT, :FGROUP, :FSUBGROUP, :FMEASURE, :FDELETE, :FDISABLE,
           :FMINUS, :FPROM, :FQUAN, :FDOST_PRICE, :FSELL_PRICE;
    if (coalesce(DOST_REQUEST, 0) > 0) then FREQQUAN = DOST_REQUEST;
    else if (coalesce(DOST_MAX, 0) > DOST_MIN) then FREQQUAN = DOST_MAX - FQUAN;
    else FREQQUAN = DOST_MIN - FQUAN;
    suspend;
  end
end^

/* Goods sold between two days: at the register (dishes by their components), and by sales
   invoices ("hand sales") when HAND_SALES is 1. The proposal is what was sold, less what is
   still on hand, and never below 0. */
create procedure REQUEST_SELL_QUAN (FROM_DAY date, TO_DAY date, VATNUM varchar(16), HAND_SALES integer)
returns (FID integer, FNAME varchar(64), FPLU varchar(8), FTRMARK integer, FDESCRIPT integer,
         FGROUP integer, FSUBGROUP integer, FMEASURE integer, FDELETE integer, FDISABLE integer,
         FMINUS integer, FPROM integer, FQUAN numeric(18,3), FREQQUAN numeric(18,3),
         FDOST_PRICE numeric(18,3), FSELL_PRICE numeric(18,3)) as
declare variable SOLD numeric(18,3);
begin
  for select g.STOCK_ID,
        (select sum(b.FLD_QUAN) from TBL_STOCK_BOOK b
          where b.FLD_STOCK_ID = g.STOCK_ID and b.FLD_RECIPE = 0
            and (b.FLD_SOURCE = 4 or (b.FLD_SOURCE = 1 and :HAND_SALES = 1))
            and b.FLD_DATA >= :FROM_DAY and b.FLD_DATA <= :TO_DAY)
      from VENDOR_GOODS(:VATNUM) g
      into :FID, :SOLD do
  begin
    if (coalesce(SOLD, 0) > 0) then
    begin
      select FNAME, FPLU, FTRMARK, FDESCRIPT, FGROUP, FSUBGROUP, FMEASURE, FDELETE, FDISABLE, FMINUS, FPROM,
             FQUAN, FDOST_PRICE, FSELL_PRICE from REQUEST_ITEM(:FID)
        into :FNAME, :FPLU, :FTRMARK, :FDESCRIPT, :FGROUP, :FSUBGROUP, :FMEASURE, :FDELETE, :FDISABLE,
             :FMINUS, :FPROM, :FQUAN, :FDOST_PRICE, :FSELL_PRICE;
      FREQQUAN = maxvalue(SOLD - maxvalue(FQUAN, 0), 0);
      suspend;
    end
  end
end^

set term ; ^
