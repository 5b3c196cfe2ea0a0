/* A run's row for one class-course whose status or times the operator set
   by hand in a finish dialog ("Kesk" chosen, a start emptied, a finish typed)
   is marked SET_BY_HAND 'K'. A re-check after its course was saved leaves
   such a row and the run on it as the operator left them: judged again from
   the card, a "Kesk" set by hand came back as OK and the run counted as
   accepted in the results, on the board and on the web.

   The rows the database writes itself (a card read, a re-check) start
   unmarked. The mark is this desk's own and does not travel; a row that comes
   from another desk (or from an older event file) is marked by what does:
   VRK_ROW_SET_ELSEWHERE. The column is added only where it is missing, so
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

/* Whether a row whose marking was not seen here was set by hand: its times
   were changed by hand (TIMES_CHANGED 'K'), its status is one only the
   operator gives (a judgement gives only 0, 2, 3 and 5: "Ei läht.", 8, -1,
   -2 are chosen in "Tila"), or it is the chosen row of a run whose
   class-course row was saved in a finish dialog (the run's RESULT_NOTES
   'X'). A "Kesk" chosen without a time changed is told only by the last:
   the 'X' is also written for a person picked on an unchanged row, which is
   then taken as set by hand too; that costs only a 'T' mark when its course
   changes, where judging a "Kesk" again would accept the run. */
CREATE OR ALTER FUNCTION VRK_ROW_SET_ELSEWHERE (IN_RUN_ID BIGINT, IN_CC BIGINT, IN_STATUS VARCHAR(3),
                                                IN_TIMES_CHANGED CHAR(1))
RETURNS SMALLINT
AS
BEGIN
  IF (IN_TIMES_CHANGED = 'K') THEN RETURN 1;
  IF (TRIM(IN_STATUS) NOT IN ('0', '2', '3', '5')) THEN RETURN 1;
  IF (EXISTS (SELECT 1 FROM VRK_RESULTS_CLASS R WHERE R.RESULTS_CLASS_ID = :IN_RUN_ID
                AND R.CLASS_COURSE_ID = :IN_CC AND R.RESULT_NOTES = 'X')) THEN RETURN 1;
  RETURN 0;
END^

CREATE OR ALTER TRIGGER VRK_RESULTS_CLASS_ALL_BIU FOR VRK_RESULTS_CLASS_ALL
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'VRK_EVAL') IS NOT NULL) THEN EXIT;
  IF (NEW.TIMES_CHANGED = 'K') THEN
    NEW.SET_BY_HAND = 'K';
  /* a downloaded row (its run came first in the same download) */
  ELSE IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'VRK_NO_QUEUE') IS NOT NULL
           AND VRK_ROW_SET_ELSEWHERE(NEW.RESULTS_CLASS_ID, NEW.CLASS_COURSE_ID, NEW.STATUS, NEW.TIMES_CHANGED) = 1) THEN
    NEW.SET_BY_HAND = 'K';
  ELSE IF (UPDATING AND RDB$GET_CONTEXT('USER_TRANSACTION', 'VRK_NO_QUEUE') IS NULL
           AND (NEW.STATUS IS DISTINCT FROM OLD.STATUS OR NEW.TIME_SEC IS DISTINCT FROM OLD.TIME_SEC
                OR NEW.START_TIME IS DISTINCT FROM OLD.START_TIME OR NEW.FINISH_TIME IS DISTINCT FROM OLD.FINISH_TIME
                OR NEW.CREDIT_PENALTY_TIME IS DISTINCT FROM OLD.CREDIT_PENALTY_TIME)) THEN
    NEW.SET_BY_HAND = 'K';
END^

/* Rows of an older event file set by hand are marked by the same rule as a
   downloaded row (the rows are not posted again, so nothing is queued or
   derived). */
EXECUTE BLOCK
AS
BEGIN
  EXECUTE PROCEDURE VRK_QUEUE_OFF;
  UPDATE VRK_RESULTS_CLASS_ALL A SET A.SET_BY_HAND = 'K' WHERE A.SET_BY_HAND IS NULL
     AND VRK_ROW_SET_ELSEWHERE(A.RESULTS_CLASS_ID, A.CLASS_COURSE_ID, A.STATUS, A.TIMES_CHANGED) = 1;
  EXECUTE PROCEDURE VRK_QUEUE_ON;
END^

SET TERM ; ^
COMMIT;
