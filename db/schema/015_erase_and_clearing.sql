/* Erasing groups of tables and clearing the operational data, with the stock books kept whole.

   The running columns of TBL_STOKI are sums over TBL_STOCK_BOOK, and deleting document rows does
   not touch the books. So an erase first removes the book rows of the documents it deletes; each
   row removed takes out exactly what it added (quantities, delivered value, last delivery and
   sale, vendor prices that came from deliveries alone), as annulling the documents would.

   Clearing the operational data is another thing: every quantity becomes zero while stock counts
   and scrap stay on file, and the prices stay as they are. CLEAR_STOCK_BOOKS removes every book
   row, then sets the running columns themselves (the last delivery price becomes the item's own,
   the one it falls back to) and puts back the vendor prices the removed rows took with them. The
   documents that stay are no longer in the books; posting one of them again books it anew. */

create global temporary table TMP_KEPT_VPRICE (
    FLD_STOCK_ID    integer not null,
    FLD_PRICE       numeric(18,3),
    FLD_DATA        date,
    FLD_TIME        time,
    FLD_USER        integer,
    FLD_EXTERN_PLU  varchar(16),
    FLD_MAIN        integer,
    FLD_DOST        integer not null
) on commit delete rows;

set term ^ ;

create or alter procedure CLEAR_STOCK_BOOKS as
begin
  delete from TMP_KEPT_VPRICE;
  insert into TMP_KEPT_VPRICE (FLD_STOCK_ID, FLD_PRICE, FLD_DATA, FLD_TIME, FLD_USER, FLD_EXTERN_PLU, FLD_MAIN, FLD_DOST)
    select FLD_STOCK_ID, FLD_PRICE, FLD_DATA, FLD_TIME, FLD_USER, FLD_EXTERN_PLU, FLD_MAIN, FLD_DOST
    from TBL_VPRICE;
  /* The prices first: taking the rows out would move them back to what they were before the
     first delivery. */
  rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', '1');
  update TBL_STOKI set FLD_OWN_DOST_PR = coalesce(FLD_DOST_PR, 0);
  rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', null);

  delete from TBL_STOCK_BOOK;

  delete from TBL_VPRICE;
  insert into TBL_VPRICE (FLD_STOCK_ID, FLD_PRICE, FLD_DATA, FLD_TIME, FLD_USER, FLD_EXTERN_PLU, FLD_MAIN, FLD_DOST)
    select FLD_STOCK_ID, FLD_PRICE, FLD_DATA, FLD_TIME, FLD_USER, FLD_EXTERN_PLU, FLD_MAIN, FLD_DOST
    from TMP_KEPT_VPRICE;
  delete from TMP_KEPT_VPRICE;

  /* The opening value goes with the opening quantity: left alone it would stay in every later
     average price. */
  rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', '1');
  update TBL_STOKI set FLD_QUAN = 0, FLD_BQUAN = 0, FLD_BSUMA = 0, FLD_DQUAN = 0, FLD_SQUAN = 0,
      FLD_RQUAN = 0, FLD_SCRQUAN = 0, FLD_DVALUE = 0, FLD_DOST_PR = FLD_OWN_DOST_PR,
      FLD_DOST_DATE = null, FLD_DOST_TIME = null, FLD_SELL_DATE = null, FLD_SELL_TIME = null;
  rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', null);
  when any do
  begin
    rdb$set_context('USER_TRANSACTION', 'VELMORA_BOOKS', null);
    exception;
  end
end^

set term ; ^
