/* The standings of a class look only at its accepted runs: runs still in the
   forest, which are most of a big event's runs for most of the day, must not
   be read for every card. An index on the class-course and the run's status
   leads straight to the accepted runs. Done only where still to do, so the
   script may run again. */

SET TERM ^ ;

EXECUTE BLOCK
AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES I WHERE I.RDB$INDEX_NAME = 'IX_VRK_RESULTS_CLASS_CC_STATUS')) THEN
    EXECUTE STATEMENT 'CREATE INDEX IX_VRK_RESULTS_CLASS_CC_STATUS ON VRK_RESULTS_CLASS (CLASS_COURSE_ID, RESULT_STATUS)';
END^

SET TERM ; ^
COMMIT;
