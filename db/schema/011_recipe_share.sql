/* How much of a component a quantity of a dish takes: quantity × gross / base.

   Exact decimals carry the scale of every factor (4 + 4 decimals, then 3 more for the base), so a
   dish of base 0.01 with a gross of 999999.9999 overflowed the 64-bit value at the first portion,
   and a sale failed with the engine's own text. The share is computed exactly wherever it fits,
   and otherwise in binary floating point rounded to the share's 4 decimals (exact to about 15
   digits, far beyond what a kitchen weighs). What the books cannot hold at all (more than
   900 000 000 000 000 units of one component in one line) is refused with a named reason; the
   recipe card keeps one portion under 100 000 000 units of any goods, so only a line of millions
   of portions comes near it. */

create exception E_BOOK_TOO_LARGE 'Складовата книга не може да запише толкова от съставките на рецептата @1: намалете количеството или проверете рецептата.';

set term ^ ;

create function RECIPE_SHARE (QUAN numeric(18,4), GROSS numeric(18,4), BASE numeric(9,3), RECIPE_ID integer)
returns numeric(18,4) as
declare variable APPROX double precision;
declare variable SHARE numeric(18,4);
begin
  APPROX = cast(QUAN as double precision) * GROSS / BASE;
  if (abs(APPROX) > 900000000000000) then exception E_BOOK_TOO_LARGE using (:RECIPE_ID);
  begin
    SHARE = QUAN * GROSS / BASE;
    when any do SHARE = APPROX;
  end
  return SHARE;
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
      for select STOCK_ID, LEAF_QUAN from RECIPE_LEAVES(:COMP, RECIPE_SHARE(:QUAN, :GROSS, :BASE, :RECIPE_ID), :DEPTH + 1)
          into :STOCK_ID, :LEAF_QUAN do
        suspend;
    else
    begin
      STOCK_ID = COMP;
      LEAF_QUAN = RECIPE_SHARE(:QUAN, :GROSS, :BASE, :RECIPE_ID);
      suspend;
    end
  end
end^

set term ; ^
