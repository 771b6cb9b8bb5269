-- Label formats, label messages, barcode formats, receipt texts and
-- promotional periods.

-- The 24 layout columns are addressed by position (7 to 30), each a
-- 13-character layout string of one printable variable.
CREATE TABLE Etichetta (
    CodEtichetta           INTEGER NOT NULL PRIMARY KEY,
    DesEtichetta           TEXT,
    CodType                INTEGER DEFAULT 0,  -- LabelOrientation, degrees
    fPreProg               INTEGER DEFAULT 0,
    CodMsg1                INTEGER DEFAULT 0,  -- MesEtichetta code
    CodMsg2                INTEGER DEFAULT 0,
    CodMsg3                INTEGER DEFAULT 0,
    TestoProdotto1         TEXT,
    TestoProdotto2         TEXT,
    TestoProdotto3         TEXT,
    Cliche                 TEXT,
    PrimaData              TEXT,
    SecondaData            TEXT,
    Prezzo                 TEXT,
    Peso                   TEXT,
    Importo                TEXT,
    BarCode                TEXT,
    Messaggio1             TEXT,
    Messaggio2             TEXT,
    Messaggio3             TEXT,
    SimboloPrezzo          TEXT,
    SimboloPeso            TEXT,
    SimboloImporto         TEXT,
    Tara                   TEXT,
    SimboloTara            TEXT,
    SecondoPrezzo          TEXT,
    SimboloSecondoPrezzo   TEXT,
    SecondoImporto         TEXT,
    SimboloSecondoImporto  TEXT,
    Operatore              TEXT,
    SecondoMessaggio       TEXT
);

-- One row per message of one scale family.
CREATE TABLE MesEtichetta (
    CodGroupScale        INTEGER NOT NULL DEFAULT 0,  -- ScaleFamily
    CodMesEtichetta      INTEGER NOT NULL,
    DesMesEtichetta      TEXT,
    DesMesEtichettaSend  TEXT,   -- scale text
    DesMesEtichettaRTF   TEXT,
    LabelRef             INTEGER DEFAULT 0,
    LabelSubRef          INTEGER DEFAULT 0,
    fEdit                INTEGER DEFAULT 0,
    LastEdit             TEXT,
    PRIMARY KEY (CodGroupScale, CodMesEtichetta)
);

-- Code 0 is the receipt barcode, 1 to 9 the label barcodes.
CREATE TABLE BarCode (
    CodBarCode   INTEGER NOT NULL PRIMARY KEY,
    DesBarCode   TEXT,
    TipoBarCode  INTEGER DEFAULT 0,  -- BarCodeType
    ValBarCode   TEXT,               -- mask
    TipoStampa   INTEGER DEFAULT 0,  -- BarCodePrintTarget
    fEdit        INTEGER DEFAULT 0,
    LastEdit     TEXT
);

-- At most one row: the receipt header and trailer.
CREATE TABLE Scontrino (
    CLICHE      TEXT,
    ClicheRTF   TEXT,
    ClicheText  TEXT,
    CODA        TEXT,
    CodaRTF     TEXT,
    CodaText    TEXT
);

-- Period 0 is the "none" row delivered with the database.
CREATE TABLE TabTimePeriod (
    IdTimePeriod       INTEGER NOT NULL PRIMARY KEY,
    DesTimePeriod      TEXT,
    DesTimePeriodSend  TEXT,   -- scale text
    DesTimePeriodRTF   TEXT,
    StartTimePeriod    TEXT,
    EndTimePeriod      TEXT,
    LUN                INTEGER DEFAULT 0,
    MAR                INTEGER DEFAULT 0,
    MER                INTEGER DEFAULT 0,
    GIO                INTEGER DEFAULT 0,
    VEN                INTEGER DEFAULT 0,
    SAB                INTEGER DEFAULT 0,
    DOM                INTEGER DEFAULT 0
);

-- A label message is keyed by family and code, and a product's code 0 means
-- no barcode although row 0 is the receipt barcode, so neither reference can
-- be declared; a message or label barcode still in use is kept here instead.
-- Products and label formats use the messages of family 0.
CREATE TRIGGER MesEtichetta_InUse BEFORE DELETE ON MesEtichetta
WHEN OLD.CodGroupScale = 0 AND OLD.CodMesEtichetta <> 0
 AND (EXISTS (SELECT 1 FROM Plu
              WHERE CodMesPromo = OLD.CodMesEtichetta
                 OR CodMsg1 = OLD.CodMesEtichetta
                 OR CodMsg2 = OLD.CodMesEtichetta)
   OR EXISTS (SELECT 1 FROM Etichetta
              WHERE CodMsg1 = OLD.CodMesEtichetta
                 OR CodMsg2 = OLD.CodMesEtichetta
                 OR CodMsg3 = OLD.CodMesEtichetta))
BEGIN
    SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed');
END;

CREATE TRIGGER BarCode_InUse BEFORE DELETE ON BarCode
WHEN OLD.CodBarCode <> 0
 AND EXISTS (SELECT 1 FROM Plu WHERE CodBarCode = OLD.CodBarCode)
BEGIN
    SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed');
END;
