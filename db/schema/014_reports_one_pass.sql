/* The turnover reports read each bill of their period once, a day at a time: the bills of one day are
   found through the index on the day (or on the moment) and grouped there, and the small per-day groups
   are added up at the end. A single pass over a long period would have the engine sort every bill of it;
   one scan per hour of the day read a year's bills 24 times. The reports' rows are what they were. */

set term ^ ;

/* The turnover of each hour of each day from FIRST_DAY to LAST_DAY; hours without bills left out. */
create procedure REP_TIME_OBOROT_DAYS (FIRST_DAY date, LAST_DAY date)
returns (FDATA date, FITIME integer, FTOTAL numeric(18,3)) as
begin
  FDATA = FIRST_DAY;
  while (FDATA <= LAST_DAY) do
  begin
    for select extract(hour from FLD_TIME), sum(FLD_TOTAL) from TBL_BON
        where FLD_DATA = :FDATA and FLD_STATUS = 0 and FLD_TIME is not null
        group by 1
        into :FITIME, :FTOTAL do
      suspend;
    FDATA = FDATA + 1;
  end
end^

/* Turnover per hour of the day (0 to 23) over the days from FIRST_DAY to LAST_DAY; an hour without bills
   shows 0, bills without a time count in no hour. */
alter procedure REP_TIME_OBOROT (FIRST_DAY date, LAST_DAY date)
returns (FITIME integer, FTOTAL numeric(18,3)) as
declare variable HOUR_OF_DAY integer;
declare variable HOUR_TOTAL numeric(18,3);
begin
  FITIME = 0;
  for select FITIME, sum(FTOTAL) from REP_TIME_OBOROT_DAYS(:FIRST_DAY, :LAST_DAY)
      group by FITIME
      order by FITIME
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

/* The bills and turnover of each operator on each day of the period from FROM_MOMENT to TO_MOMENT (both
   belong to it), for operator OPERATOR_ID or all when 0. */
create procedure REP_OBOROT_CUSERS_DAYS (FROM_MOMENT timestamp, TO_MOMENT timestamp, OPERATOR_ID integer)
returns (FDATA date, ID integer, TOTALCOUNT integer, TOTALSUMA numeric(18,3)) as
declare variable LOW timestamp;
begin
  FDATA = cast(FROM_MOMENT as date);
  while (FDATA <= cast(TO_MOMENT as date)) do
  begin
    LOW = maxvalue(FROM_MOMENT, cast(FDATA as timestamp));
    for select FLD_USER, count(*), sum(FLD_TOTAL) from TBL_BON
        where FLD_DATETIME >= :LOW and FLD_DATETIME < :FDATA + 1 and FLD_DATETIME <= :TO_MOMENT
          and FLD_STATUS = 0 and (:OPERATOR_ID = 0 or FLD_USER = :OPERATOR_ID)
        group by FLD_USER
        into :ID, :TOTALCOUNT, :TOTALSUMA do
      suspend;
    FDATA = FDATA + 1;
  end
end^

/* Turnover per operator between two moments. The third argument is an operator id, or 0 for all
   operators. */
alter procedure REP_OBOROT_CUSERS (FROM_MOMENT timestamp, TO_MOMENT timestamp, OPERATOR_ID integer)
returns (ID integer, NAME varchar(64), TOTALCOUNT integer, TOTALSUMA numeric(18,3)) as
begin
  for select ID, sum(TOTALCOUNT), sum(TOTALSUMA) from REP_OBOROT_CUSERS_DAYS(:FROM_MOMENT, :TO_MOMENT, :OPERATOR_ID)
      group by ID
      into :ID, :TOTALCOUNT, :TOTALSUMA do
  begin
    NAME = null;
    select first 1 FLD_NAME from TBL_USERS where FLD_ID = :ID order by FLD_TYPE desc into :NAME;
    suspend;
  end
end^

set term ; ^
