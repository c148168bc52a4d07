/* The first schema step: the settings row the point of sale reads at start.
   The full set of tables, generators, triggers and procedures follows in later steps. */

create table TBL_SETUP (
    FLD_ID       integer not null primary key,
    FLD_NAME     varchar(64),
    FLD_VERSION  integer default 1 not null
);

create generator SETUP_ID_GEN;

set term ^ ;
create trigger TBL_SETUP_BI for TBL_SETUP active before insert position 0 as
begin
  if (new.FLD_ID is null or new.FLD_ID = 0) then
    new.FLD_ID = gen_id(SETUP_ID_GEN, 1);
end^
set term ; ^

insert into TBL_SETUP (FLD_ID, FLD_NAME) values (0, 'Velmora');
