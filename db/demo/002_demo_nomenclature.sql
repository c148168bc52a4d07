/* The demo restaurant: the small master tables.
   Ids are given here so that the later demo scripts can name them; each generator is then set
   to the highest id, so that rows entered in the back office continue after them. */

/* ---- Units of measure ---- */
insert into TBL_MERKI (FLD_ID, FLD_NAME, FLD_SNAME, FLD_BASE, FLD_TYPE, FLD_COUNT) values (1, 'Брой',     'бр.',   1, 0, 1);
insert into TBL_MERKI (FLD_ID, FLD_NAME, FLD_SNAME, FLD_BASE, FLD_TYPE, FLD_COUNT) values (2, 'Килограм', 'кг',    1, 0, 0);
insert into TBL_MERKI (FLD_ID, FLD_NAME, FLD_SNAME, FLD_BASE, FLD_TYPE, FLD_COUNT) values (3, 'Литър',    'л',     1, 0, 0);
insert into TBL_MERKI (FLD_ID, FLD_NAME, FLD_SNAME, FLD_BASE, FLD_TYPE, FLD_COUNT) values (4, 'Порция',   'порц.', 1, 0, 1);
insert into TBL_MERKI (FLD_ID, FLD_NAME, FLD_SNAME, FLD_BASE, FLD_TYPE, FLD_COUNT) values (5, 'Пакет',    'пак.',  1, 0, 1);
insert into TBL_MERKI (FLD_ID, FLD_NAME, FLD_SNAME, FLD_BASE, FLD_TYPE, FLD_COUNT) values (6, 'Бутилка',  'бут.',  1, 0, 1);
set generator MERKI_ID_GEN to 6;

/* ---- Groups of stock items: groups (level 0) and their subgroups (level 1).
   Kinds: 0 goods and recipes, 1 goods, 2 recipes. FLD_COUNT is the number of subgroups. ---- */
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (1,  0, 'НАПИТКИ',                   5, 0, 0);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (2,  0, 'ХРАНИТЕЛНИ ПРОДУКТИ',       4, 0, 1);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (3,  0, 'САЛАТИ',                    0, 0, 2);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (4,  0, 'СУПИ',                      0, 0, 2);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (5,  0, 'ОСНОВНИ ЯСТИЯ',             2, 0, 2);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (6,  0, 'ГАРНИТУРИ',                 0, 0, 2);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (7,  0, 'ДЕСЕРТИ',                   0, 0, 2);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (8,  0, 'СОСОВЕ',                    0, 0, 2);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (9,  1, 'БЕЗАЛКОХОЛНИ',              0, 1, 0);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (10, 1, 'БИРА',                      0, 1, 0);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (11, 1, 'ВИНО',                      0, 1, 0);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (12, 1, 'ТВЪРД АЛКОХОЛ',             0, 1, 0);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (13, 1, 'ТОПЛИ НАПИТКИ',             0, 1, 0);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (14, 2, 'МЕСО И РИБА',               0, 1, 1);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (15, 2, 'ЗЕЛЕНЧУЦИ И ПЛОДОВЕ',       0, 1, 1);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (16, 2, 'МЛЕЧНИ ПРОДУКТИ И ЯЙЦА',    0, 1, 1);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (17, 2, 'СУХИ ПРОДУКТИ И ПОДПРАВКИ', 0, 1, 1);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (18, 5, 'СКАРА',                     0, 1, 2);
insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME, FLD_COUNT, FLD_LEVEL, FLD_TYPE) values (19, 5, 'ГОТВЕНИ ЯСТИЯ',             0, 1, 2);
set generator GROUP_ID_GEN to 19;

/* ---- Trade marks ---- */
insert into TBL_TRMARK (FLD_ID, FLD_NAME) values (1, 'Балканска изворна');
insert into TBL_TRMARK (FLD_ID, FLD_NAME) values (2, 'Тракийско пиво'   );
insert into TBL_TRMARK (FLD_ID, FLD_NAME) values (3, 'Мелнишка лоза'    );
insert into TBL_TRMARK (FLD_ID, FLD_NAME) values (4, 'Старата изба'     );
insert into TBL_TRMARK (FLD_ID, FLD_NAME) values (5, 'Родопско мляко'   );
insert into TBL_TRMARK (FLD_ID, FLD_NAME) values (6, 'Арома кафе'       );
insert into TBL_TRMARK (FLD_ID, FLD_NAME) values (7, 'Домашна кухня'    );
set generator TRMARK_ID_GEN to 7;

/* ---- Descriptions ---- */
insert into TBL_DESCRIPT (FLD_ID, FLD_NAME) values (1, 'Бутилирано');
insert into TBL_DESCRIPT (FLD_ID, FLD_NAME) values (2, 'Наливно'   );
insert into TBL_DESCRIPT (FLD_ID, FLD_NAME) values (3, 'Охладено'  );
insert into TBL_DESCRIPT (FLD_ID, FLD_NAME) values (4, 'Замразено' );
insert into TBL_DESCRIPT (FLD_ID, FLD_NAME) values (5, 'Пресно'    );
insert into TBL_DESCRIPT (FLD_ID, FLD_NAME) values (6, 'Пакетирано');
set generator DESCR_ID_GEN to 6;

/* ---- Packages ---- */
insert into TBL_PACK (FLD_ID, FLD_NAME, FLD_KOEF) values (1, 'Стек 12 бр.',     12);
insert into TBL_PACK (FLD_ID, FLD_NAME, FLD_KOEF) values (2, 'Стек 24 бр.',     24);
insert into TBL_PACK (FLD_ID, FLD_NAME, FLD_KOEF) values (3, 'Каса 20 бр.',     20);
insert into TBL_PACK (FLD_ID, FLD_NAME, FLD_KOEF) values (4, 'Кашон 6 бр.',     6 );
insert into TBL_PACK (FLD_ID, FLD_NAME, FLD_KOEF) values (5, 'Опаковка 20 бр.', 20);
insert into TBL_PACK (FLD_ID, FLD_NAME, FLD_KOEF) values (6, 'Чувал 25 кг',     25);
set generator PACK_ID_GEN to 6;

/* ---- Stands. The register numbers stands by their place in the list, so the ids run 1, 2.
   Both print on the ticket printer (port kind 0). ---- */
insert into TBL_STANDS (FLD_ID, FLD_NAME, FLD_PORT, FLD_PORT_TYPE) values (1, 'Кухня', 'LPT1', 0);
insert into TBL_STANDS (FLD_ID, FLD_NAME, FLD_PORT, FLD_PORT_TYPE) values (2, 'Бар',   'LPT2', 0);

/* ---- Menu groups. Their ids are those of the top-level stock groups of the same name, so a
   menu line's group reads the same either way. ---- */
insert into TBL_MGROUP (FLD_ID, FLD_NAME) values (1, 'НАПИТКИ'      );
insert into TBL_MGROUP (FLD_ID, FLD_NAME) values (3, 'САЛАТИ'       );
insert into TBL_MGROUP (FLD_ID, FLD_NAME) values (4, 'СУПИ'         );
insert into TBL_MGROUP (FLD_ID, FLD_NAME) values (5, 'ОСНОВНИ ЯСТИЯ');
insert into TBL_MGROUP (FLD_ID, FLD_NAME) values (6, 'ГАРНИТУРИ'    );
insert into TBL_MGROUP (FLD_ID, FLD_NAME) values (7, 'ДЕСЕРТИ'      );
set generator MGROUP_ID_GEN to 7;

/* ---- The firm's place of business ---- */
insert into TBL_CPLACE (FLD_ID, FLD_NAME, FLD_VATNUM, FLD_TOWN, FLD_ADDR) values (1, 'Ресторант „Велмора“', '2030405060', 'Пловдив', 'ул. Райко Даскалов 12');

/* ---- Contractors: vendors (kind 0), clients (1), both (2) ---- */
insert into TBL_CONTR (FLD_ID, FLD_TYPE, FLD_NAME,                     FLD_BULSTAT, FLD_VATNUM,   FLD_TOWN,
                       FLD_ADDR,                   FLD_ZIP, FLD_PHONE,      FLD_E_MAIL,                   FLD_MOL,
                       FLD_BANK,                  FLD_BCODE,  FLD_BSMETKA,  FLD_VATREG, FLD_DATA)
               values (1,      0,        'Месокомбинат Балкан ООД',    '115023456', '1150234561', 'Пловдив',
                       'бул. Кукленско шосе 17',   '4004',  '032 605 110',  'office@mesobalkan.example',  'Петър Иванов',
                       'Демо Търговска Банка',    '11001001', '4420017801', 1,          current_date - 90);
insert into TBL_CONTR (FLD_ID, FLD_TYPE, FLD_NAME,                     FLD_BULSTAT, FLD_VATNUM,   FLD_TOWN,
                       FLD_ADDR,                   FLD_ZIP, FLD_PHONE,      FLD_E_MAIL,                   FLD_MOL,
                       FLD_BANK,                  FLD_BCODE,  FLD_BSMETKA,  FLD_VATREG, FLD_DATA)
               values (2,      0,        'Напитки Дистрибуция ЕООД',   '131445566', '1314455662', 'София',
                       'ул. Околовръстен път 215', '1766',  '02 970 44 20', 'sales@napitki.example',      'Стефан Колев',
                       'Демо Търговска Банка',    '11001001', '4420019902', 1,          current_date - 90);
insert into TBL_CONTR (FLD_ID, FLD_TYPE, FLD_NAME,                     FLD_BULSTAT, FLD_VATNUM,   FLD_TOWN,
                       FLD_ADDR,                   FLD_ZIP, FLD_PHONE,      FLD_E_MAIL,                   FLD_MOL,
                       FLD_BANK,                  FLD_BCODE,  FLD_BSMETKA,  FLD_VATREG, FLD_DATA)
               values (3,      0,        'ЕТ Зеленчуков пазар Тракия', '112778899', '1127788993', 'Пазарджик',
                       'ул. Стефан Караджа 3',     '4400',  '034 44 12 87', 'trakia.pazar@example',       'Васил Тодоров',
                       'Кооперативна Демо Банка', '22002002', '7001234567', 0,          current_date - 90);
insert into TBL_CONTR (FLD_ID, FLD_TYPE, FLD_NAME,                     FLD_BULSTAT, FLD_VATNUM,   FLD_TOWN,
                       FLD_ADDR,                   FLD_ZIP, FLD_PHONE,      FLD_E_MAIL,                   FLD_MOL,
                       FLD_BANK,                  FLD_BCODE,  FLD_BSMETKA,  FLD_VATREG, FLD_DATA)
               values (4,      1,        'Хотел Панорама ООД',         '104556677', '1045566774', 'Велико Търново',
                       'ул. Гурко 8',              '5000',  '062 63 00 11', 'reception@panorama.example', 'Диана Петкова',
                       'Демо Търговска Банка',    '11001001', '4420033304', 1,          current_date - 90);
insert into TBL_CONTR (FLD_ID, FLD_TYPE, FLD_NAME,                     FLD_BULSTAT, FLD_VATNUM,   FLD_TOWN,
                       FLD_ADDR,                   FLD_ZIP, FLD_PHONE,      FLD_E_MAIL,                   FLD_MOL,
                       FLD_BANK,                  FLD_BCODE,  FLD_BSMETKA,  FLD_VATREG, FLD_DATA)
               values (5,      1,        'Агенция Празник ЕООД',       '175889900', '1758899005', 'София',
                       'бул. Витоша 64',           '1463',  '02 981 15 15', 'events@praznik.example',     'Калин Ангелов',
                       'Кооперативна Демо Банка', '22002002', '7009876543', 1,          current_date - 90);
insert into TBL_CONTR (FLD_ID, FLD_TYPE, FLD_NAME,                     FLD_BULSTAT, FLD_VATNUM,   FLD_TOWN,
                       FLD_ADDR,                   FLD_ZIP, FLD_PHONE,      FLD_E_MAIL,                   FLD_MOL,
                       FLD_BANK,                  FLD_BCODE,  FLD_BSMETKA,  FLD_VATREG, FLD_DATA)
               values (6,      2,        'Пекарна Зрънце ЕООД',        '160112233', '1601122336', 'Пловдив',
                       'ул. Брезовско шосе 45',    '4003',  '032 64 70 70', 'hlyab@zrantse.example',      'Мария Николова',
                       'Демо Търговска Банка',    '11001001', '4420045506', 1,          current_date - 90);
set generator CONTR_ID_GEN to 6;

/* ---- Document kinds and their counters.
   Deliveries (kind 0): the delivery invoice takes its number from the counter of kind 1.
   Sales (kind 1): FLD_PRICE is the price a new line starts with (1 average, 2 sale price).
   Kinds that name the same counter would share one sequence; these have one each. ---- */
create generator SELL_NOTE_COUNTER_GEN;
create generator PROTOCOL_COUNTER_GEN;
insert into TBL_DOCS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE, FLD_REPORT, FLD_PRICE, FLD_VAT, FLD_INV, FLD_COUNTER) values (1, 'Фактура доставка',        'ФД', 0, 'dostinv.prt',  0, 1, 0, 'INVOICE_COUNTER_GEN'  );
insert into TBL_DOCS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE, FLD_REPORT, FLD_PRICE, FLD_VAT, FLD_INV, FLD_COUNTER) values (2, 'Доставка',                'Д',  0, 'dostrazp.prt', 0, 0, 0, 'DOST_COUNTER_GEN'     );
insert into TBL_DOCS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE, FLD_REPORT, FLD_PRICE, FLD_VAT, FLD_INV, FLD_COUNTER) values (3, 'Фактура',                 'Ф',  1, 'faktura.prt',  2, 1, 1, 'SELL_COUNTER_GEN'     );
insert into TBL_DOCS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE, FLD_REPORT, FLD_PRICE, FLD_VAT, FLD_INV, FLD_COUNTER) values (4, 'Стокова разписка',        'СР', 1, 'razpiska.prt', 2, 0, 0, 'SELL_NOTE_COUNTER_GEN');
insert into TBL_DOCS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE, FLD_REPORT, FLD_PRICE, FLD_VAT, FLD_INV, FLD_COUNTER) values (5, 'Протокол по средна цена', 'П',  1, 'protokol.prt', 1, 0, 0, 'PROTOCOL_COUNTER_GEN' );
set generator DOCS_ID_GEN to 5;

/* ---- Users.
   Cash-desk operators (FLD_TYPE 1) log in at the register with a numeric code; F1..F11 are the
   function buttons they may use. Operators may neither close a bill without a fiscal receipt
   (F2), give a discount (F9) nor open the settings (F11); the second operator charges a 10 %
   service; the manager (FLD_MAN) may do everything. The back-office user (FLD_TYPE 0) logs in
   with an upper-case name and holds every right: characters 0 to 15 of FLD_RIGHTS are
   5 + 31 (all five columns of a row of the rights grid), characters 16 to 30 are 5 + 0.
   Passwords are Argon2id hashes: 1111, 2222, 9999 and admin. ---- */
insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME,          FLD_SNAME,
                       FLD_PASSWORD,
                       FLD_MAN, FLD_SERVICE, FLD_SERV, FLD_F1, FLD_F2, FLD_F3, FLD_F4, FLD_F5, FLD_F6, FLD_F7, FLD_F8,
                       FLD_F9, FLD_F10, FLD_F11)
               values (1,      1,        'Иван Петров',     '1',
                       '$argon2id$v=19$m=65536,t=2,p=1$bD/1Ig3RSyRHcBVn+6kSNA$LL5/reFYwS5aM7RFjG9aL2dYFLFYNyEze9DZnDpyE60',
                       0,       0,           0.00,     1,      0,      1,      1,      1,      1,      1,      1,
                       0,      1,       0);
insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME,          FLD_SNAME,
                       FLD_PASSWORD,
                       FLD_MAN, FLD_SERVICE, FLD_SERV, FLD_F1, FLD_F2, FLD_F3, FLD_F4, FLD_F5, FLD_F6, FLD_F7, FLD_F8,
                       FLD_F9, FLD_F10, FLD_F11)
               values (2,      1,        'Мария Георгиева', '2',
                       '$argon2id$v=19$m=65536,t=2,p=1$rs5pYhEzMmzAMy0+bxd9vw$nUT3JYkrCf8I4p1xjLHr/785EjSIPnOzUKHSJMldZ5U',
                       0,       1,           10.00,    1,      0,      1,      1,      1,      1,      1,      1,
                       0,      1,       0);
insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME,          FLD_SNAME,
                       FLD_PASSWORD,
                       FLD_MAN, FLD_SERVICE, FLD_SERV, FLD_F1, FLD_F2, FLD_F3, FLD_F4, FLD_F5, FLD_F6, FLD_F7, FLD_F8,
                       FLD_F9, FLD_F10, FLD_F11)
               values (3,      1,        'Георги Димитров', '9',
                       '$argon2id$v=19$m=65536,t=2,p=1$33tz4vqkKzgyG62gk/ExQw$d6V03XXFwC5hHkev0BFWH43NN2IWaf7tJC3PWUF7SWY',
                       1,       0,           0.00,     1,      1,      1,      1,      1,      1,      1,      1,
                       1,      1,       1);
insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME, FLD_SNAME, FLD_PASSWORD, FLD_RIGHTS) values (4, 0, 'Администратор', 'ADMIN', '$argon2id$v=19$m=65536,t=2,p=1$Zj3p3fy1aYjdsyBiuiRIew$xBLFmTH923parfCdm8M752uNrv1QpGxqAISF3FSy+dM', '$$$$$$$$$$$$$$$$' || rpad('', 15, ascii_char(5)));
set generator USERS_ID_GEN to 4;

/* ---- Client cards (numbers start with the card prefix 22) and the discount table ---- */
insert into TBL_CLCARD (FLD_ID, FLD_CARD_NUM,    FLD_START_DATA,    FLD_END_DATA,                   FLD_VATNUM,
                        FLD_NAME,          FLD_TOWN,  FLD_ADRRESS,            FLD_PHONE,      FLD_TYPE_DSC, FLD_DSC,
                        FLD_POINTS, FLD_NOTE)
                values (1,      '2200000000015', current_date - 60, dateadd(year, 2, current_date), '7503124567',
                        'Николай Стоянов', 'Пловдив', 'ул. Капитан Райчо 21', '0888 123 456', 1,            5.00,
                        '0',        'Редовен гост');
insert into TBL_CLCARD (FLD_ID, FLD_CARD_NUM,    FLD_START_DATA,    FLD_END_DATA,                   FLD_VATNUM,
                        FLD_NAME,          FLD_TOWN,  FLD_ADRRESS,            FLD_PHONE,      FLD_TYPE_DSC, FLD_DSC,
                        FLD_POINTS, FLD_NOTE)
                values (2,      '2200000000022', current_date - 45, dateadd(year, 2, current_date), '8211057890',
                        'Елена Маринова',  'Пловдив', 'бул. Македония 7',     '0887 654 321', 1,            10.00,
                        '0',        'Фирмени събития');
set generator CLCARD_ID_GEN to 2;
insert into TBL_DISCOUNTS (FLD_ID, FLD_SUMA, FLD_DSC) values (1, 500.00,  3.00 );
insert into TBL_DISCOUNTS (FLD_ID, FLD_SUMA, FLD_DSC) values (2, 1000.00, 5.00 );
insert into TBL_DISCOUNTS (FLD_ID, FLD_SUMA, FLD_DSC) values (3, 2000.00, 10.00);
set generator DISC_ID_GEN to 3;
