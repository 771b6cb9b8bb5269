-- Bovine traceability: Non-Preset texts and carcass label format, Preset
-- carcasses and the dynamic lists of their text lines.

CREATE TABLE CarcassaMsg (
    TipoCarcassa    INTEGER NOT NULL,  -- CarcassTextKind
    CodMsgCarcassa  INTEGER NOT NULL,
    DesMsgCarcassa  TEXT,
    PRIMARY KEY (TipoCarcassa, CodMsgCarcassa)
);

-- One row, delivered with the database.
CREATE TABLE CarcassaFrm (
    FORMATO       TEXT,
    FormatoRTF    TEXT,
    FormatoText   TEXT,
    BARCODE       TEXT,
    BarcodeRTF    TEXT,
    BarcodeText   TEXT,
    BARCODE2      TEXT,
    Barcode2RTF   TEXT,
    Barcode2Text  TEXT
);

-- Preset carcasses 1 to 99; the row 999999 is the model.
CREATE TABLE CarcassaOnLine (
    Id                INTEGER NOT NULL PRIMARY KEY,
    NumCarcassa       TEXT,
    LineaTesto1       TEXT,
    LineaTesto2       TEXT,
    LineaTesto3       TEXT,
    LineaTesto4       TEXT,
    LineaTesto5       TEXT,
    LineaTesto6       TEXT,
    LineaTesto7       TEXT,
    LineaTesto8       TEXT,
    LineaTesto9       TEXT,
    LineaTesto10      TEXT,
    FontLineaTesto1   TEXT,
    FontLineaTesto2   TEXT,
    FontLineaTesto3   TEXT,
    FontLineaTesto4   TEXT,
    FontLineaTesto5   TEXT,
    FontLineaTesto6   TEXT,
    FontLineaTesto7   TEXT,
    FontLineaTesto8   TEXT,
    FontLineaTesto9   TEXT,
    FontLineaTesto10  TEXT,
    CodTestoLinea1    INTEGER DEFAULT 0,
    CodTestoLinea2    INTEGER DEFAULT 0,
    CodTestoLinea3    INTEGER DEFAULT 0,
    CodTestoLinea4    INTEGER DEFAULT 0,
    CodTestoLinea5    INTEGER DEFAULT 0,
    CodTestoLinea6    INTEGER DEFAULT 0,
    CodTestoLinea7    INTEGER DEFAULT 0,
    CodTestoLinea8    INTEGER DEFAULT 0,
    CodTestoLinea9    INTEGER DEFAULT 0,
    CodTestoLinea10   INTEGER DEFAULT 0,
    ExtraTesto1       TEXT,
    ExtraTesto2       TEXT,
    ExtraTesto3       TEXT,
    ExtraTesto4       TEXT,
    ExtraTesto5       TEXT,
    APeso             INTEGER DEFAULT 0,
    PesoLimite        REAL DEFAULT 0,   -- grams
    APeriodo          INTEGER DEFAULT 0,
    DataMacellazione  TEXT              -- "dd/mm/yyyy"
);

-- Entries of the dynamic list of Preset text line NumRiga (1 to 10).
CREATE TABLE CarcassaOnLineTab (
    NumRiga   INTEGER NOT NULL,
    CodTesto  INTEGER NOT NULL,
    DesTesto  TEXT,
    PRIMARY KEY (NumRiga, CodTesto)
);

-- CodTestoLineaN of a Preset carcass names the entry CodTesto of line N.
CREATE TRIGGER CarcassaOnLineTab_InUse BEFORE DELETE ON CarcassaOnLineTab
WHEN OLD.CodTesto <> 0
 AND EXISTS (SELECT 1 FROM CarcassaOnLine
             WHERE (OLD.NumRiga = 1 AND CodTestoLinea1 = OLD.CodTesto)
                OR (OLD.NumRiga = 2 AND CodTestoLinea2 = OLD.CodTesto)
                OR (OLD.NumRiga = 3 AND CodTestoLinea3 = OLD.CodTesto)
                OR (OLD.NumRiga = 4 AND CodTestoLinea4 = OLD.CodTesto)
                OR (OLD.NumRiga = 5 AND CodTestoLinea5 = OLD.CodTesto)
                OR (OLD.NumRiga = 6 AND CodTestoLinea6 = OLD.CodTesto)
                OR (OLD.NumRiga = 7 AND CodTestoLinea7 = OLD.CodTesto)
                OR (OLD.NumRiga = 8 AND CodTestoLinea8 = OLD.CodTesto)
                OR (OLD.NumRiga = 9 AND CodTestoLinea9 = OLD.CodTesto)
                OR (OLD.NumRiga = 10 AND CodTestoLinea10 = OLD.CodTesto))
BEGIN
    SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed');
END;
