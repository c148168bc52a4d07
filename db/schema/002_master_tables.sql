/* Master data: stock items and recipes, their groups, units, trade marks, descriptions and
   packages, stands, users and operators, client cards and discounts, contractors, document
   kinds, menus, report definitions, vendor prices and recipe contents.
   Columns stand in the order in which the programs insert them. Where a column's width is not
   fixed elsewhere it is chosen here: names VARCHAR(64), short codes VARCHAR(16), notes
   VARCHAR(256), amounts NUMERIC(18,3), percentages NUMERIC(9,3). */

create table TBL_STOKI (
    FLD_ID            integer not null,
    FLD_RECIPE        smallint default 0 not null,
    FLD_PLU           varchar(8),
    FLD_NAME          varchar(64),
    FLD_WEIGHT        numeric(18,3) default 0,
    FLD_GROUP         smallint,
    FLD_SUBGROUP      smallint,
    FLD_DESCRIPT      smallint,
    FLD_TRMARK        smallint,
    FLD_DATA          date,
    FLD_EDIT_DATA     date,
    FLD_USER          smallint,
    FLD_BSUMA         numeric(18,3) default 0,
    FLD_BQUAN         numeric(18,3) default 0,
    FLD_DQUAN         numeric(18,3) default 0,
    FLD_SQUAN         numeric(18,3) default 0,
    FLD_RQUAN         numeric(18,3) default 0,
    FLD_QUAN          numeric(18,3) default 0,
    FLD_DOST_MIN      numeric(18,3) default 0,
    FLD_DOST_MAX      numeric(18,3) default 0,
    FLD_DOST_REQUEST  numeric(18,3) default 0,
    FLD_AVR_PRICE     numeric(18,3) default 0,
    FLD_DOST_PR       numeric(18,3) default 0,
    FLD_SCRQUAN       numeric(18,3) default 0,
    FLD_SELL_DATE     date,
    FLD_SELL_TIME     time,
    FLD_SELL_PR       numeric(18,3) default 0,
    FLD_DOST_DATE     date,
    FLD_DOST_TIME     time,
    FLD_INV_BQUAN     numeric(18,3) default 0,
    FLD_INV_DQUAN     numeric(18,3) default 0,
    FLD_INV_SQUAN     numeric(18,3) default 0,
    FLD_INV_QUAN      numeric(18,3) default 0,
    FLD_NADC          numeric(9,3) default 0,
    FLD_BASE          numeric(9,3) default 1,
    FLD_STAND         smallint,
    FLD_MEASURE       smallint,
    FLD_SELL_PR2      numeric(18,3),
    FLD_SELL_PR3      numeric(18,3),
    FLD_SELL_PR4      numeric(18,3),
    FLD_RECIPE_END    smallint,
    FLD_MAX_DSC       numeric(9,3),
    FLD_NOTE          blob sub_type text,
    /* Kept by the books: the value of everything delivered (quantity times unit price, line by
       line), so that the average delivery price can be taken back exactly when a delivery is
       annulled. */
    FLD_DVALUE        numeric(18,3) default 0,
    /* The delivery price as the back office last set it by hand: the price the item returns to
       when every delivery of it is annulled. */
    FLD_OWN_DOST_PR   numeric(18,3) default 0,
    constraint PK_STOKI primary key (FLD_ID, FLD_RECIPE)
);

create table TBL_GROUP (
    FLD_ID      integer not null primary key,
    FLD_PARENT  integer default 0,
    FLD_NAME    varchar(64),
    FLD_COUNT   integer default 0,
    FLD_LEVEL   integer default 0,
    FLD_TYPE    integer default 0
);

create table TBL_MERKI (
    FLD_ID     smallint not null primary key,
    FLD_NAME   varchar(32),
    FLD_SNAME  varchar(5),
    FLD_BASE   integer default 1,
    FLD_TYPE   smallint default 0,
    FLD_COUNT  smallint default 0
);

create table TBL_TRMARK (
    FLD_ID    integer not null primary key,
    FLD_NAME  varchar(64)
);

create table TBL_DESCRIPT (
    FLD_ID    integer not null primary key,
    FLD_NAME  varchar(64)
);

create table TBL_PACK (
    FLD_ID    integer not null primary key,
    FLD_NAME  varchar(32),
    FLD_KOEF  integer default 1
);

create table TBL_STANDS (
    FLD_ID         integer not null primary key,
    FLD_NAME       varchar(32),
    FLD_PORT       varchar(64),
    FLD_PORT_TYPE  integer default 0
);

create table TBL_USERS (
    FLD_ID        smallint not null,
    FLD_NAME      varchar(64),
    FLD_SNAME     varchar(16),
    FLD_GRP       integer,
    /* An Argon2id hash; rows of older installations hold the scrambled form until their
       owner's next log-in. */
    FLD_PASSWORD  varchar(128),
    FLD_CARD      varchar(16),
    FLD_RIGHTS    varchar(256),
    FLD_TYPE      integer default 0 not null,
    FLD_SERVICE   integer default 0,
    FLD_MAN       integer default 0,
    FLD_F1        integer default 0,
    FLD_F2        integer default 0,
    FLD_F3        integer default 0,
    FLD_F4        integer default 0,
    FLD_F5        integer default 0,
    FLD_F6        integer default 0,
    FLD_F7        integer default 0,
    FLD_F8        integer default 0,
    FLD_F9        integer default 0,
    FLD_F10       integer default 0,
    FLD_F11       integer default 0,
    FLD_SERV      numeric(9,3) default 0,
    constraint PK_USERS primary key (FLD_ID, FLD_TYPE)
);

create table TBL_CLCARD (
    FLD_ID          integer not null,
    FLD_CARD_NUM    varchar(13) not null,
    FLD_START_DATA  date,
    FLD_END_DATA    date,
    FLD_LAST_BUY    date,
    FLD_VATNUM      varchar(10),
    FLD_NAME        varchar(36),
    FLD_TOWN        varchar(36),
    FLD_ADRRESS     varchar(36),
    FLD_PHONE       varchar(36),
    FLD_LIMIT       numeric(18,3) default 0,
    FLD_POINTS      varchar(10),
    FLD_TOTAL       numeric(18,3) default 0,
    FLD_TOTAL_DSC   numeric(18,3) default 0,
    FLD_TYPE_DSC    integer default 1,
    FLD_DSC         numeric(9,3) default 0,
    FLD_NOTE        varchar(64),
    constraint PK_CLCARD primary key (FLD_ID, FLD_CARD_NUM)
);

create table TBL_DISCOUNTS (
    FLD_ID    integer not null primary key,
    FLD_SUMA  numeric(18,3) default 0,
    FLD_DSC   numeric(9,3) default 0
);

create table TBL_CONTR (
    FLD_ID           integer not null,
    FLD_NAME         varchar(32),
    FLD_BULSTAT      varchar(16),
    FLD_VATNUM       char(10) not null,
    FLD_TOWN         varchar(16),
    FLD_ADDR         varchar(32),
    FLD_ZIP          varchar(5),
    FLD_PHONE        varchar(32),
    FLD_E_MAIL       varchar(32),
    FLD_FAX          varchar(16),
    FLD_TELEX        varchar(16),
    FLD_MOL          varchar(32),
    FLD_BANK         varchar(32),
    FLD_BCODE        varchar(16),
    FLD_BSMETKA      varchar(16),
    FLD_BANK_VAT     varchar(32),
    FLD_BCODE_VAT    varchar(16),
    FLD_BSMETKA_VAT  varchar(16),
    FLD_DEBIT        numeric(18,3) default 0,
    FLD_CREDIT       numeric(18,3) default 0,
    FLD_TOTAL        numeric(18,3) default 0,
    FLD_CARD         varchar(16),
    FLD_CARD_DSC     numeric(9,3) default 0,
    FLD_TYPE_DSC     char(1),
    FLD_DATA         date,
    FLD_DATA_EDIT    date,
    FLD_PAYVENDOR    numeric(18,3) default 0,
    FLD_PAYCLIENT    numeric(18,3) default 0,
    FLD_TYPE         smallint default 0,
    FLD_PRGROUP      smallint,
    FLD_VATREG       smallint default 0,
    constraint PK_CONTR primary key (FLD_ID, FLD_VATNUM)
);

create table TBL_DOCS (
    FLD_ID       smallint not null primary key,
    FLD_NAME     varchar(32),
    FLD_SNAME    varchar(5),
    FLD_TYPE     smallint default 0,
    FLD_REPORT   varchar(32),
    FLD_PRICE    smallint default 0,
    FLD_VAT      smallint default 0,
    FLD_INV      smallint default 0,
    FLD_COUNTER  varchar(32)
);

create table TBL_MENU (
    FLD_ID           integer not null primary key,
    FLD_NAME         varchar(64),
    FLD_DTTIME       timestamp,
    FLD_DTTIME_EDIT  timestamp,
    FLD_USER         integer
);

create table TBL_MENU_ITEMS (
    FLD_MENU_ID    integer not null,
    FLD_ID         integer not null,
    FLD_STOCK_ID   integer,
    FLD_PLU        varchar(8) not null,
    FLD_NAME       varchar(64),
    FLD_BON_TEXT1  varchar(64),
    FLD_BON_TEXT2  varchar(64),
    FLD_DATA       date,
    FLD_TIME       time,
    FLD_DATA_EDIT  date,
    FLD_TIME_EDIT  time,
    FLD_USER       smallint,
    FLD_STAND      smallint,
    FLD_DISABLE    smallint default 0,
    FLD_GROUP      smallint,
    FLD_SUBGROUP   smallint,
    FLD_DOST_PR    numeric(18,3) default 0,
    FLD_NADC1      numeric(9,3) default 0,
    FLD_NADC2      numeric(9,3) default 0,
    FLD_SELL_PR1   numeric(18,3) default 0,
    FLD_AVR_PRICE  numeric(18,3) default 0,
    FLD_SELL_PR2   numeric(18,3) default 0,
    constraint PK_MENU_ITEMS primary key (FLD_MENU_ID, FLD_ID)
);

create table TBL_MGROUP (
    FLD_ID    integer not null primary key,
    FLD_NAME  varchar(64)
);

create table TBL_REPORTS (
    FLD_ID      integer not null primary key,
    FLD_NAME    varchar(64),
    FLD_REPORT  varchar(64)
);

create table TBL_VPRICE (
    FLD_STOCK_ID    integer not null,
    FLD_PRICE       numeric(18,3) default 0,
    FLD_DATA        date,
    FLD_TIME        time,
    FLD_USER        integer,
    FLD_EXTERN_PLU  varchar(16),
    FLD_MAIN        integer default 0,
    FLD_DOST        integer not null,
    constraint PK_VPRICE primary key (FLD_STOCK_ID, FLD_DOST)
);

create table TBL_STOCKITEMS (
    FLD_ID          integer not null,
    FLD_STOCK_ID    integer not null,
    FLD_DATA        date,
    FLD_TIME        time,
    FLD_QUAN        numeric(18,4) default 0,
    FLD_TREAT1      numeric(9,3) default 0,
    FLD_QUAN1       numeric(18,4) default 0,
    FLD_TREAT2      numeric(9,3) default 0,
    FLD_QUAN2       numeric(18,4) default 0,
    FLD_DOST_PRICE  numeric(18,3) default 0,
    FLD_PRICE       numeric(18,3) default 0,
    FLD_RECIPE      smallint default 0,
    constraint PK_STOCKITEMS primary key (FLD_ID, FLD_STOCK_ID)
);

create table TBL_CHSTITEMS (
    FLD_ID        integer,
    FLD_STOCK_ID  integer,
    FLD_DATA      date,
    FLD_TIME      time,
    FLD_OLD_QUAN  numeric(18,4),
    FLD_QUAN      numeric(18,4),
    FLD_USER      integer
);

/* Places of business of the firm, looked up by tax number. */
create table TBL_CPLACE (
    FLD_ID      integer not null primary key,
    FLD_NAME    varchar(64),
    FLD_VATNUM  varchar(16),
    FLD_TOWN    varchar(32),
    FLD_ADDR    varchar(64)
);
