/* What happens: the register's bills and table orders, the turnover of the current period, and
   the back office's stock and money documents. Status codes of documents and their lines:
   0 posted, 1 annulled, 2 open (stock counts and requests); lines of kind 123 are pending lines
   that belong to no saved document yet. */

create table TBL_BON (
    FLD_BON          integer not null,
    FLD_CLEAR        integer,
    FLD_DATA         date not null,
    FLD_TIME         time,
    FLD_ECR_NUM      smallint,
    FLD_ECR_SNUM     varchar(6),
    FLD_USER         smallint,
    FLD_PAYMENT      char(1),
    FLD_SUMA1        numeric(18,3),
    FLD_SUMA2        numeric(18,3),
    FLD_ENTERED      numeric(18,3),
    FLD_INVOICE      smallint,
    FLD_INVNUM       char(10),
    FLD_FISCAL       smallint default 0,
    FLD_CARD         smallint default 0,
    FLD_CARD_ID      varchar(16),
    FLD_STATUS       smallint default 0,
    FLD_CASH         smallint,
    FLD_DISC_SUM     numeric(18,3) default 0,
    FLD_TOTAL        numeric(18,3) default 0,
    FLD_DATETIME     timestamp,
    FLD_USE_SERVICE  smallint default 0,
    FLD_SERVICE      numeric(9,3) default 0,
    constraint PK_BON primary key (FLD_BON, FLD_DATA)
);

create table TBL_BONITEMS (
    FLD_BON       integer not null,
    FLD_CLEAR     integer,
    FLD_ECR_NUM   smallint,
    FLD_ECR_SNUM  varchar(6),
    FLD_USER      smallint,
    FLD_DATA      date not null,
    FLD_TIME      time,
    FLD_STOCK_ID  integer,
    FLD_QUAN      numeric(18,3) default 0,
    FLD_PRICE     numeric(18,3) default 0,
    FLD_TOTAL     numeric(18,3) default 0,
    FLD_VAT       numeric(18,3),
    FLD_DISCOUNT  numeric(9,3) default 0,
    FLD_FISCAL    smallint default 0,
    FLD_CARD      smallint default 0,
    FLD_CARD_ID   varchar(16),
    FLD_STATUS    smallint default 0,
    FLD_OTCH_ST   numeric(18,3) default 0,
    FLD_BARCODE   varchar(20),
    FLD_CASH      smallint,
    FLD_DATETIME  timestamp
);

create table TBL_RORDER (
    FLD_ID         integer not null primary key,
    FLD_DATA       date,
    FLD_ORD_NUM    smallint default 1,
    FLD_BON_ID     integer default 0,
    FLD_CASH       smallint,
    FLD_USER       smallint,
    FLD_TABLE      smallint not null,
    FLD_CLIENT     smallint not null,
    FLD_OLD_SALDO  numeric(18,3) default 0,
    FLD_NEW_SALDO  numeric(18,3) default 0,
    FLD_CLOSED     smallint default 0 not null,
    FLD_REPORT_ID  integer default 0,
    FLD_TIME       time,
    FLD_DATETIME   timestamp
);

create table TBL_RORDERITEMS (
    FLD_ID        integer not null,
    FLD_DATA      date,
    FLD_ORD_NUM   smallint,
    FLD_BON_ID    integer default 0,
    FLD_STOCK_ID  integer,
    FLD_USER      smallint,
    FLD_TABLE     smallint,
    FLD_CLIENT    smallint,
    FLD_QUAN      numeric(18,3) default 0,
    FLD_PRICE     numeric(18,3) default 0,
    FLD_TOTAL     numeric(18,3) default 0,
    FLD_DSC       numeric(9,3),
    FLD_TIME      time,
    FLD_CASH      smallint,
    FLD_DATETIME  timestamp
);

/* One row per operator and turnover period. FLD_CLEAR is the period (the value of
   OTCHET_ID_GEN that the bills carry); FLD_NULL is 0 while the period is current and 1 once
   END_OTCHET has closed it; FLD_ID is 0 for a current row and the period number afterwards.
   FLD_SUMA is the turnover of the operator's bills after discounts (their FLD_TOTAL);
   FLD_TOTAL adds the service charge, i.e. what the guests paid. FLD_DATA_OTCHET is the moment
   of the operator's first bill in the period, FLD_DATA that of the latest change. */
create table TBL_OTCHET (
    FLD_ID           integer default 0 not null,
    FLD_DATA         timestamp,
    FLD_DATA_OTCHET  timestamp,
    FLD_USER         integer not null,
    FLD_SUMA         numeric(18,3) default 0,
    FLD_TOTAL        numeric(18,3) default 0,
    FLD_NULL         integer default 0 not null,
    FLD_CLEAR        integer not null,
    constraint PK_OTCHET primary key (FLD_CLEAR, FLD_USER)
);

create table TBL_CASH (
    FLD_VAL_ID     integer not null,
    FLD_DATA       date not null,
    FLD_TIME       time,
    FLD_USER       integer,
    FLD_INDOC      numeric(18,3) default 0,
    FLD_OUTDOC     numeric(18,3) default 0,
    FLD_INORDER    numeric(18,3) default 0,
    FLD_OUTORDER   numeric(18,3) default 0,
    FLD_VENDORPAY  numeric(18,3) default 0,
    FLD_CLIENTPAY  numeric(18,3) default 0,
    FLD_TOTAL      numeric(18,3) default 0,
    constraint PK_CASH primary key (FLD_VAL_ID, FLD_DATA)
);

create table TBL_IN (
    FLD_COUNT      numeric(18,0) not null,
    FLD_DOC_NUM    numeric(18,0),
    FLD_STATUS     smallint default 0 not null,
    FLD_DOST       integer default 0 not null,
    FLD_TYPE       smallint not null,
    FLD_PAY_TYPE   smallint default 0,
    FLD_PAYED      smallint default 0,
    FLD_DATA       date,
    FLD_TIME       time,
    FLD_PAY_DATA   date,
    FLD_PAY_TIME   time,
    FLD_SUMA       numeric(18,3) default 0,
    FLD_VAT        numeric(18,3) default 0,
    FLD_TOTAL      numeric(18,3) default 0,
    FLD_USER       smallint,
    FLD_CONTO      smallint default 0,
    FLD_PAY_SUMA   numeric(18,3) default 0,
    FLD_TO         numeric(18,3) default 0,
    FLD_RECIPIENT  varchar(32),
    FLD_PLACE      smallint,
    FLD_MOL        smallint,
    /* The vendor's tax number, for delivery invoices entered without a vendor id. */
    FLD_VENDOR     char(10),
    constraint PK_IN primary key (FLD_COUNT, FLD_STATUS, FLD_DOST, FLD_TYPE)
);

create table TBL_INITEMS (
    FLD_COUNT       numeric(18,0) default 0 not null,
    FLD_STATUS      smallint default 0 not null,
    FLD_TYPE        smallint not null,
    FLD_REC_ID      integer not null,
    FLD_STOCK_ID    integer not null,
    FLD_DOC_NUM     numeric(18,0),
    FLD_PAYED       smallint default 1,
    FLD_DATA        date default current_date not null,
    FLD_TIME        time,
    FLD_DOST        integer,
    FLD_PAC_QUAN    numeric(9,3) default 0,
    FLD_PACKET      numeric(18,3) default 1,
    FLD_QUAN        numeric(18,3) default 1,
    FLD_PRICE       numeric(18,3) default 0,
    FLD_VAT         numeric(18,3) default 0,
    FLD_HAS_VAT     smallint default 0,
    FLD_SUMA        numeric(18,3) default 0,
    FLD_SELL_PRICE  numeric(18,3) default 0,
    FLD_SELL_QUAN   numeric(18,3) default 0,
    FLD_SELL_ALL    smallint default 0,
    FLD_USER        smallint,
    FLD_CONTO       smallint default 0,
    FLD_EXP_DATA    date,
    FLD_LOT_NUM     varchar(32),
    FLD_TOTAL_VAT   numeric(18,3) default 0,
    FLD_OLD_SPR     numeric(18,3) default 0,
    FLD_BARCODE     varchar(20),
    FLD_DOST_PR     numeric(18,3) default 0,
    FLD_LAST_PRICE  numeric(18,3) default 0,
    constraint PK_INITEMS primary key (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DATA)
);

create table TBL_SELL (
    FLD_COUNT       numeric(18,0) not null,
    FLD_STATUS      smallint default 0,
    FLD_TYPE        smallint not null,
    FLD_PAY_TYPE    smallint default 0,
    FLD_PAYED       smallint default 1,
    FLD_CLIENT      integer,
    FLD_DATA        date not null,
    FLD_TIME        time,
    FLD_PAY_DATA    date,
    FLD_PAY_TIME    time,
    FLD_PAY_TO      date,
    FLD_SUMA        numeric(18,3) default 0,
    FLD_VAT         numeric(18,3) default 0,
    FLD_HAS_VAT     smallint default 0,
    FLD_TOTAL       numeric(18,3) default 0,
    FLD_NAMECLIENT  varchar(32),
    FLD_NAMEDRIVER  varchar(32),
    FLD_BON         smallint default 0,
    FLD_USER        smallint,
    FLD_CONTO       smallint default 0,
    FLD_PAY_SUMA    numeric(18,3) default 0,
    FLD_PLACE       smallint default -1,
    FLD_DISC        numeric(18,3) default 0,
    FLD_INV         smallint default 0,
    FLD_MOL         smallint,
    FLD_REFERENCE   varchar(32),
    constraint PK_SELL primary key (FLD_COUNT, FLD_TYPE, FLD_DATA)
);

create table TBL_SELLITEMS (
    FLD_COUNT      numeric(18,0) default 0 not null,
    FLD_STATUS     smallint default 0 not null,
    FLD_TYPE       smallint not null,
    FLD_REC_ID     integer default 1 not null,
    FLD_PAYED      smallint default 1,
    FLD_DATA       date default current_date not null,
    FLD_TIME       time,
    FLD_CLIENT     integer,
    FLD_STOCK_ID   integer not null,
    FLD_PAC_QUAN   numeric(9,3) default 0,
    FLD_PACKET     numeric(18,3) default 1,
    FLD_QUAN       numeric(18,3) default 0,
    FLD_PRICE      numeric(18,3) default 0,
    FLD_VAT        numeric(18,3) default 0,
    FLD_HAS_VAT    smallint default 0,
    FLD_SUMA       numeric(18,3) default 0,
    FLD_OTCH_ST    numeric(18,3) default 0,
    FLD_USER       smallint,
    FLD_CONTO      smallint default 0,
    FLD_LOT_NUM    varchar(32),
    FLD_EXP_DATA   date,
    FLD_BON        smallint default 0,
    FLD_TOTAL_VAT  numeric(18,3) default 0,
    FLD_PACK       integer default 1,
    FLD_INV        smallint default 0,
    FLD_BARCODE    varchar(20),
    FLD_DATETIME   timestamp,
    constraint PK_SELLITEMS primary key (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DATA)
);

create table TBL_REVISION (
    FLD_ID         integer not null,
    FLD_NAME       varchar(32),
    FLD_STATUS     smallint default 2,
    FLD_DATA       date not null,
    FLD_DATA_END   date,
    FLD_TIME       time,
    FLD_USER       smallint,
    FLD_SUMA_DOST  numeric(18,3) default 0,
    FLD_SUMA_SELL  numeric(18,3) default 0,
    FLD_NOTE       varchar(64),
    constraint PK_REVISION primary key (FLD_ID, FLD_DATA)
);

create table TBL_REVITEMS (
    FLD_ID         integer not null,
    FLD_STATUS     smallint default 2,
    FLD_DATA       date,
    FLD_TIME       time,
    FLD_STOCK_ID   integer not null,
    FLD_QUAN       numeric(18,3) default 0,
    FLD_CALC_QUAN  numeric(18,3) default 0,
    FLD_RES_QUAN   numeric(18,3) default 0,
    FLD_DOST_PR    numeric(18,3) default 0,
    FLD_SELL_PR    numeric(18,3) default 0,
    FLD_USER       smallint,
    FLD_SUMA_DOST  numeric(18,3) default 0,
    FLD_SUMA_SELL  numeric(18,3) default 0,
    FLD_BARCODE    varchar(20),
    constraint PK_REVITEMS primary key (FLD_ID, FLD_STOCK_ID)
);

create table TBL_REQUEST (
    FLD_ID         integer not null primary key,
    /* The vendor's tax number. */
    FLD_CONTR      varchar(16),
    FLD_STATUS     integer default 2,
    FLD_DATA       date,
    FLD_TIME       time,
    FLD_USER       integer,
    FLD_SUMA_DOST  numeric(18,3) default 0,
    FLD_SUMA_SELL  numeric(18,3) default 0,
    FLD_NOTE       varchar(256)
);

create table TBL_REQITEMS (
    FLD_ID         integer not null,
    FLD_STATUS     smallint default 2,
    FLD_DATA       date,
    FLD_TIME       time,
    FLD_STOCK_ID   integer not null,
    FLD_QUAN       numeric(18,3) default 0,
    FLD_DQUAN      numeric(18,3) default 0,
    FLD_DOST_PR    numeric(18,3) default 0,
    FLD_SELL_PR    numeric(18,3) default 0,
    FLD_SUMA_DOST  numeric(18,3) default 0,
    FLD_SUMA_SELL  numeric(18,3) default 0,
    FLD_USER       smallint,
    FLD_BARCODE    varchar(20),
    FLD_CURRQUAN   numeric(18,3) default 0,
    FLD_REQQUAN    numeric(18,3) default 0
);

create table TBL_ORDER (
    FLD_ID       integer not null,
    FLD_STATUS   smallint default 0,
    FLD_TYPE     smallint default 0,
    FLD_DATA     date not null,
    FLD_TIME     time,
    FLD_CONTR    varchar(32),
    FLD_REASON   varchar(32),
    FLD_SUMA     numeric(18,3) default 0,
    FLD_VALCODE  smallint default 100,
    FLD_USER     smallint,
    FLD_VATNUM   char(10),
    FLD_BULSTAT  varchar(12),
    FLD_CASHNUM  smallint,
    constraint PK_ORDER primary key (FLD_ID, FLD_DATA)
);

create table TBL_SCRAP (
    FLD_ID         integer not null,
    FLD_STATUS     smallint default 0 not null,
    FLD_DATA       date not null,
    FLD_NAME       varchar(32),
    FLD_TIME       time,
    FLD_USER       smallint,
    FLD_NOTE       varchar(64),
    FLD_SUMA_DOST  numeric(18,3) default 0,
    FLD_SUMA_SELL  numeric(18,3) default 0,
    constraint PK_SCRAP primary key (FLD_ID, FLD_STATUS, FLD_DATA)
);

create table TBL_SCRITEM (
    FLD_ID        integer default -1 not null,
    FLD_STATUS    smallint default 0 not null,
    FLD_STOCK_ID  integer not null,
    FLD_REC_ID    integer not null,
    FLD_DATA      date default current_date not null,
    FLD_TIME      time,
    FLD_QUAN      numeric(18,3) default 0,
    FLD_DOST_PR   numeric(18,3) default 0,
    FLD_SELL_PR   numeric(18,3) default 0,
    FLD_AVR_PR    numeric(18,3) default 0,
    FLD_USER      smallint,
    FLD_BARCODE   varchar(20),
    constraint PK_SCRITEM primary key (FLD_ID, FLD_STATUS, FLD_STOCK_ID, FLD_REC_ID, FLD_DATA)
);

create table TBL_PAY (
    FLD_ID       integer not null,
    FLD_TYPE     integer not null,
    FLD_STATUS   integer default 0,
    FLD_DATA     date,
    FLD_TIME     time,
    FLD_CONTR    integer,
    FLD_NAME     varchar(64),
    FLD_DOCSUMA  numeric(18,3) default 0,
    FLD_PAYSUMA  numeric(18,3) default 0,
    FLD_USER     integer,
    FLD_NOTE     varchar(256),
    constraint PK_PAY primary key (FLD_ID, FLD_TYPE)
);

create table TBL_PAYITEMS (
    FLD_STATUS     integer default 0,
    FLD_TYPE       integer not null,
    FLD_DATA       date,
    FLD_TIME       time,
    FLD_DOC_NUM    varchar(20),
    FLD_DOC_TYPE   integer,
    FLD_DOC_SUMA   numeric(18,3) default 0,
    FLD_FORPAY     numeric(18,3) default 0,
    FLD_PAYSUMA    numeric(18,3) default 0,
    FLD_USER       integer,
    FLD_DOC_COUNT  numeric(18,0),
    FLD_ID         integer not null,
    FLD_DOC_DATA   date
);
