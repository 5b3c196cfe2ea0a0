/* A run's row for one class-course whose status or times the operator set
   by hand in a finish dialog ("Kesk" chosen, a start emptied, a finish typed)
   is marked SET_BY_HAND 'K'. A re-check after its course was saved leaves
   such a row and the run on it as the operator left them: judged again from
   the card, a "Kesk" set by hand came back as OK and the run counted as
   accepted in the results, on the board and on the web.

   The rows the database writes itself (a card read, a re-check) start
   unmarked; a row downloaded from another desk is marked when its times were
   changed by hand there. The column is added only where it is missing, so
   the script may run again. */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS F WHERE F.RDB$RELATION_NAME = 'VRK_RESULTS_CLASS_ALL'
                    AND F.RDB$FIELD_NAME = 'SET_BY_HAND')) THEN
    EXECUTE STATEMENT 'ALTER TABLE VRK_RESULTS_CLASS_ALL ADD SET_BY_HAND CHAR(1)';
END^
COMMIT^

CREATE OR ALTER TRIGGER VRK_RESULTS_CLASS_ALL_BIU FOR VRK_RESULTS_CLASS_ALL
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'VRK_EVAL') IS NOT NULL) THEN EXIT;
  IF (NEW.TIMES_CHANGED = 'K') THEN
    NEW.SET_BY_HAND = 'K';
  ELSE IF (UPDATING AND RDB$GET_CONTEXT('USER_TRANSACTION', 'VRK_NO_QUEUE') IS NULL
           AND (NEW.STATUS IS DISTINCT FROM OLD.STATUS OR NEW.TIME_SEC IS DISTINCT FROM OLD.TIME_SEC
                OR NEW.START_TIME IS DISTINCT FROM OLD.START_TIME OR NEW.FINISH_TIME IS DISTINCT FROM OLD.FINISH_TIME
                OR NEW.CREDIT_PENALTY_TIME IS DISTINCT FROM OLD.CREDIT_PENALTY_TIME)) THEN
    NEW.SET_BY_HAND = 'K';
END^

/* Rows of an older event file whose times were changed by hand are marked
   once (the rows are not posted again, so nothing is queued or derived). */
EXECUTE BLOCK
AS
BEGIN
  EXECUTE PROCEDURE VRK_QUEUE_OFF;
  UPDATE VRK_RESULTS_CLASS_ALL A SET A.SET_BY_HAND = 'K' WHERE A.TIMES_CHANGED = 'K' AND A.SET_BY_HAND IS NULL;
  EXECUTE PROCEDURE VRK_QUEUE_ON;
END^

SET TERM ; ^
COMMIT;
