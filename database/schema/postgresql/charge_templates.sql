-- PostgreSQL: the key of an admission default item, filled from its
-- sequence when an insert leaves it out or gives NULL.
CREATE OR REPLACE FUNCTION TF_BQ_ZDCSXM_FILL() RETURNS TRIGGER AS '
BEGIN
    IF NEW.ID0000 IS NULL THEN
        NEW.ID0000 := nextval(''sq_bq_zdcsxm_id0000'');
    END IF;
    RETURN NEW;
END
' LANGUAGE plpgsql;
CREATE OR REPLACE TRIGGER TR_BQ_ZDCSXM_FILL BEFORE INSERT ON BQ_ZDCSXM FOR EACH ROW EXECUTE FUNCTION TF_BQ_ZDCSXM_FILL();
