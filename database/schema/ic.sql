-- Cards: issued cards, card kinds, hospitals whose cards are accepted, and
-- the insurance kinds of patients.

-- Issued cards. ZT0000 '0' blank, '1' valid, '2' suspended, '3' void,
-- '4' invalid; ICKMM0 the card password as a salted slow hash.
CREATE TABLE IC_YHXX00 (
    ICKH00 VARCHAR(40) NOT NULL PRIMARY KEY,
    ICKNBH VARCHAR(40),
    YGBH00 NUMERIC(10),
    BRID00 NUMERIC(12),
    KMH000 VARCHAR(40),
    ZT0000 VARCHAR(1) DEFAULT '0' NOT NULL,
    ICKMM0 VARCHAR(200)
);
CREATE INDEX IX_IC_YHXX00_YGBH00 ON IC_YHXX00 (YGBH00);
CREATE INDEX IX_IC_YHXX00_BRID00 ON IC_YHXX00 (BRID00);

-- Card kinds. KLLB00 '0' hospital card, '1' insurance card; KHQZBH the
-- card-number prefix; SYBZ00 0 = not in use, otherwise the sort key.
CREATE TABLE IC_KLDM00 (
    KLDH00 VARCHAR(20) NOT NULL PRIMARY KEY,
    KLMC00 VARCHAR(40),
    KLLB00 VARCHAR(1) DEFAULT '0',
    KHQZBH VARCHAR(10),
    SYBZ00 NUMERIC(4) DEFAULT 0
);

-- Other hospitals whose staff cards are accepted.
CREATE TABLE IC_YYID00 (
    YYID00 VARCHAR(10) NOT NULL PRIMARY KEY,
    YYMC00 VARCHAR(100)
);

-- Insurance kinds of patients ('0' self-paying): YBMC00 the insurance name,
-- BRLBJC the short name of the patient category shown in headers.
CREATE TABLE IC_YBBRLB (
    YBLB00 VARCHAR(10) NOT NULL PRIMARY KEY,
    YBMC00 VARCHAR(40) NOT NULL,
    BRLBJC VARCHAR(20)
);
