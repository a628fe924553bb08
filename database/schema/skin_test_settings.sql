-- Hospital-wide settings of the drugs that need a skin test (BM_YD0000
-- with SFPSYY 'Y'), kept by the skin-test drug settings dialog:
-- YJ_PSMFYP the drugs whose skin test stays valid when the drug is used
-- again, BM_PSJGFZ the drugs whose test result is read reversed, and
-- BM_PSYPDY the drugs (XGYPNM) to avoid after a positive test of a
-- skin-test drug (PSYPNM). One row per drug or pair.
CREATE TABLE YJ_PSMFYP (
    YPNM00 NUMERIC(12) NOT NULL PRIMARY KEY
);
CREATE TABLE BM_PSJGFZ (
    YPNM00 NUMERIC(12) NOT NULL PRIMARY KEY
);
CREATE TABLE BM_PSYPDY (
    PSYPNM NUMERIC(12) NOT NULL,
    XGYPNM NUMERIC(12) NOT NULL,
    PRIMARY KEY (PSYPNM, XGYPNM)
);
