/* The turnover by hour of the day in one pass over the period's bills: grouped by the hour, with the
   hours that sold nothing filled in as 0, so that a year of bills is read once instead of once per
   hour. The rows are those of the earlier body: 0 to 23 in order, bills without a time left out. */

set term ^ ;

create or alter procedure REP_TIME_OBOROT (FIRST_DAY date, LAST_DAY date)
returns (FITIME integer, FTOTAL numeric(18,3)) as
declare variable HOUR_OF_DAY integer;
declare variable HOUR_TOTAL numeric(18,3);
begin
  FITIME = 0;
  for select extract(hour from FLD_TIME), sum(FLD_TOTAL) from TBL_BON
      where FLD_DATA >= :FIRST_DAY and FLD_DATA <= :LAST_DAY and FLD_STATUS = 0 and FLD_TIME is not null
      group by 1
      order by 1
      into :HOUR_OF_DAY, :HOUR_TOTAL do
  begin
    while (FITIME < HOUR_OF_DAY) do
    begin
      FTOTAL = 0;
      suspend;
      FITIME = FITIME + 1;
    end
    FTOTAL = coalesce(HOUR_TOTAL, 0);
    suspend;
    FITIME = FITIME + 1;
  end
  while (FITIME < 24) do
  begin
    FTOTAL = 0;
    suspend;
    FITIME = FITIME + 1;
  end
end^

set term ; ^
