/* Stock counts taken while the register keeps selling.

   A count is started with a snapshot of the recorded quantities, and then counted item by item,
   often for an hour or more, while bills keep being booked. Each count is committed the moment it
   is typed, and that is the moment the shelf was looked at: a bottle sold before it is already
   missing from the shelf, a bottle sold after it is still there.

   So the recorded quantity of a line is the books' quantity at the moment its count is typed, not
   at the snapshot: typing a count moves FLD_QUAN to the item's quantity on the books at that
   moment (without what this count itself has booked) and the difference FLD_RES_QUAN to the count
   minus that. Closing books the differences; every movement booked after a count stays on top
   of it. After the close an item's quantity is therefore

       counted quantity + everything booked for the item after its count was typed,

   so that a sale between the snapshot and the count is neither lost (it is in the count) nor
   taken twice (the difference is measured against the books that already hold it). A line whose
   count was never typed keeps the snapshot as its recorded quantity: it counts as nothing found
   at the snapshot. The shown difference, its values and the header's sums are the ones booked.

   Recipe dishes are never counted: their quantity follows from their components. */

create exception E_COUNT_RECIPE 'Рецептата @1 не се брои в ревизия: броят се съставките ѝ.';

set term ^ ;

/* What the books hold for an item now, leaving out what the count DOC_NUM itself booked (a
   closed count that is corrected is measured against the books without its own difference). */
create procedure COUNT_BOOK_QUAN (DOC_NUM integer, STOCK_ID integer)
returns (QUAN numeric(18,3)) as
declare variable OWN numeric(18,3);
begin
  QUAN = null;
  select FLD_QUAN from TBL_STOKI where FLD_ID = :STOCK_ID and FLD_RECIPE = 0 into :QUAN;
  select coalesce(sum(FLD_QUAN), 0) from TBL_STOCK_BOOK
    where FLD_SOURCE = 2 and FLD_DOC_NUM = :DOC_NUM and FLD_DOC_TYPE = 0 and FLD_STOCK_ID = :STOCK_ID
    into :OWN;
  QUAN = coalesce(QUAN, 0) - OWN;
  suspend;
end^

alter trigger TBL_REVITEMS_CHECK as
begin
  if (not exists (select 1 from TBL_STOKI where FLD_ID = new.FLD_STOCK_ID and FLD_RECIPE = 0)) then
  begin
    if (exists (select 1 from TBL_STOKI where FLD_ID = new.FLD_STOCK_ID)) then
      exception E_COUNT_RECIPE using (new.FLD_STOCK_ID);
    execute procedure STOCK_CHECK(new.FLD_STOCK_ID);
  end
end^

/* A typed count is measured against the books of its moment; the difference always follows the
   two quantities, whatever the program wrote into it. */
create trigger TBL_REVITEMS_COUNTED for TBL_REVITEMS active before insert or update position 6 as
declare variable ON_BOOKS numeric(18,3);
begin
  if (updating) then
    if (new.FLD_CALC_QUAN is distinct from old.FLD_CALC_QUAN) then
    begin
      select QUAN from COUNT_BOOK_QUAN(new.FLD_ID, new.FLD_STOCK_ID) into :ON_BOOKS;
      new.FLD_QUAN = ON_BOOKS;
    end
  new.FLD_QUAN = coalesce(new.FLD_QUAN, 0);
  new.FLD_CALC_QUAN = coalesce(new.FLD_CALC_QUAN, 0);
  new.FLD_RES_QUAN = new.FLD_CALC_QUAN - new.FLD_QUAN;
end^

/* Closing or annulling a count takes out all it booked at once and books each line again: a
   count of thousands of items is closed in one pass instead of one search per line. */
alter procedure COUNT_BOOK (DOC_NUM integer) as
declare variable STOCK_ID integer;
declare variable DIFF numeric(18,3);
declare variable MDATA date;
declare variable MTIME time;
declare variable NAME varchar(64);
begin
  delete from TBL_STOCK_BOOK where FLD_SOURCE = 2 and FLD_DOC_NUM = :DOC_NUM and FLD_DOC_TYPE = 0;
  select first 1 coalesce(FLD_DATA_END, FLD_DATA), FLD_TIME, FLD_NAME from TBL_REVISION
    where FLD_ID = :DOC_NUM and FLD_STATUS = 0 into :MDATA, :MTIME, :NAME;
  if (row_count = 0) then exit;
  for select FLD_STOCK_ID, coalesce(FLD_RES_QUAN, coalesce(FLD_CALC_QUAN, 0) - coalesce(FLD_QUAN, 0))
      from TBL_REVITEMS where FLD_ID = :DOC_NUM
      into :STOCK_ID, :DIFF do
    execute procedure BOOK_LINE(2, :DOC_NUM, 0, null, 0, :STOCK_ID, null, :DIFF, 0, null, :NAME, :MDATA, :MTIME);
end^

set term ; ^
