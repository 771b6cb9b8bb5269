-- Permanent totals, appended by every day closing. IdData holds the closing
-- stamp ("yyyy-MM-dd HH:mm:ss"). The received-totals tables of the
-- application database are made with these columns.

CREATE TABLE Total_Grand (
    IdData                TEXT,
    SalesValue            REAL DEFAULT 0,
    ReceiptCount          REAL DEFAULT 0,
    ReceiptDiscountValue  REAL DEFAULT 0,
    VoidValue             REAL DEFAULT 0,
    VoidCount             REAL DEFAULT 0,
    NoSaleCount           REAL DEFAULT 0,
    CounterValue          REAL DEFAULT 0,
    PrePackValue          REAL DEFAULT 0,
    ManualPluDiscount     REAL DEFAULT 0,
    TransactionCount      REAL DEFAULT 0,
    ReturnValue           REAL DEFAULT 0,
    ReturnCount           INTEGER DEFAULT 0,
    TaxValue              REAL DEFAULT 0,
    Tax0 REAL DEFAULT 0, Tax1 REAL DEFAULT 0, Tax2 REAL DEFAULT 0, Tax3 REAL DEFAULT 0, Tax4 REAL DEFAULT 0,
    Tax5 REAL DEFAULT 0, Tax6 REAL DEFAULT 0, Tax7 REAL DEFAULT 0, Tax8 REAL DEFAULT 0, Tax9 REAL DEFAULT 0,
    SalesValue0 REAL DEFAULT 0, SalesValue1 REAL DEFAULT 0, SalesValue2 REAL DEFAULT 0,
    SalesValue3 REAL DEFAULT 0, SalesValue4 REAL DEFAULT 0, SalesValue5 REAL DEFAULT 0,
    SalesValue6 REAL DEFAULT 0, SalesValue7 REAL DEFAULT 0, SalesValue8 REAL DEFAULT 0,
    SalesValue9 REAL DEFAULT 0,
    -- VAT rates of codes 0 to 9 in force at the closing.
    VTax0 REAL DEFAULT 0, VTax1 REAL DEFAULT 0, VTax2 REAL DEFAULT 0, VTax3 REAL DEFAULT 0, VTax4 REAL DEFAULT 0,
    VTax5 REAL DEFAULT 0, VTax6 REAL DEFAULT 0, VTax7 REAL DEFAULT 0, VTax8 REAL DEFAULT 0, VTax9 REAL DEFAULT 0
);

CREATE TABLE Total_Plu (
    IdData             TEXT,
    CodReparto         INTEGER DEFAULT 0,
    CodPlu             INTEGER DEFAULT 0,
    BCodCustomer       INTEGER DEFAULT 0,
    NormalValue        REAL DEFAULT 0,
    NormalWI           REAL DEFAULT 0,
    OverrideValue      REAL DEFAULT 0,
    OverrideWI         REAL DEFAULT 0,
    TransactionCount   INTEGER DEFAULT 0,
    SalesValuesValid   INTEGER DEFAULT 0,
    SalesValue         REAL DEFAULT 0,
    ZSecondValue       REAL DEFAULT 0,
    ZSecondWI          REAL DEFAULT 0,
    ZThirdValue        REAL DEFAULT 0,
    ZThirdWI           REAL DEFAULT 0,
    ZFreeValue         REAL DEFAULT 0,
    ZFreeWI            REAL DEFAULT 0,
    BTotalWeight       REAL DEFAULT 0,
    BSalesValue        REAL DEFAULT 0,
    BTransactionCount  REAL DEFAULT 0,
    BTotalTareValue    REAL DEFAULT 0,
    Spare1             REAL DEFAULT 0,
    Spare2             REAL DEFAULT 0,
    Spare3             REAL DEFAULT 0,
    Spare4             REAL DEFAULT 0,
    SalesWI            REAL DEFAULT 0
);

CREATE TABLE Total_GruppoMerc (
    IdData         TEXT,
    CodGruppoMerc  INTEGER DEFAULT 0,
    PrePackItems   REAL DEFAULT 0,
    PrePackWeight  REAL DEFAULT 0,
    PrePackValue   REAL DEFAULT 0,
    CounterItems   REAL DEFAULT 0,
    CounterWeight  REAL DEFAULT 0,
    CounterValue   REAL DEFAULT 0,
    SalesValue     REAL DEFAULT 0,
    SalesItem      REAL DEFAULT 0,
    ReturnValue    REAL DEFAULT 0,
    ReturnCount    INTEGER DEFAULT 0
);

CREATE TABLE Total_Macchina (
    IdData                 TEXT,
    IdScale                INTEGER DEFAULT 0,
    SalesValue             REAL DEFAULT 0,
    SalesTransactionCount  REAL DEFAULT 0,
    CounterValue           REAL DEFAULT 0,
    PrePackValue           REAL DEFAULT 0,
    TransactionCount       REAL DEFAULT 0,
    TotalWeight            REAL DEFAULT 0
);

CREATE TABLE Total_Operatore (
    IdData                 TEXT,
    CodOperatore           INTEGER DEFAULT 0,
    SalesValue             REAL DEFAULT 0,
    ReceiptCount           REAL DEFAULT 0,
    ManualReceiptDiscount  REAL DEFAULT 0,
    VoidValue              REAL DEFAULT 0,
    VoidCount              INTEGER DEFAULT 0,
    NoSaleCount            INTEGER DEFAULT 0,
    CounterValue           REAL DEFAULT 0,
    PrePackValue           REAL DEFAULT 0,
    PrePackWeight          REAL DEFAULT 0,
    PrePackItems           REAL DEFAULT 0,
    ManualPluDiscount      REAL DEFAULT 0,
    TransactionCount       REAL DEFAULT 0,
    ReturnValue            REAL DEFAULT 0,
    ReturnCount            INTEGER DEFAULT 0,
    OverrideValue          REAL DEFAULT 0,
    OverrideCount          INTEGER DEFAULT 0
);

CREATE TABLE Total_Orario (
    IdData                 TEXT,
    CodHour                INTEGER DEFAULT 0,
    SalesValue             REAL DEFAULT 0,
    ReceiptCount           REAL DEFAULT 0,
    ManualReceiptDiscount  REAL DEFAULT 0,
    VoidValue              REAL DEFAULT 0,
    VoidCount              INTEGER DEFAULT 0,
    NoSaleCount            INTEGER DEFAULT 0,
    CounterValue           REAL DEFAULT 0,
    PrePackValue           REAL DEFAULT 0,
    ManualPluDiscount      REAL DEFAULT 0,
    TransactionCount       REAL DEFAULT 0,
    ReturnValue            REAL DEFAULT 0,
    ReturnCount            INTEGER DEFAULT 0
);

CREATE TABLE Total_Reparto (
    IdData            TEXT,
    CodDepartment     INTEGER DEFAULT 0,
    CounterValue      REAL DEFAULT 0,
    PrePackValue      REAL DEFAULT 0,
    SalesValue        REAL DEFAULT 0,
    TransactionCount  REAL DEFAULT 0
);

-- The carcass readings carry no family, so each family's closing appends
-- its rows with the family in CodGroupScale.
CREATE TABLE Total_Carcassa (
    IdData               TEXT,
    CarcassNumber        TEXT,
    TotalValue           REAL DEFAULT 0,
    TotalWeight          REAL DEFAULT 0,
    TotalItem            REAL DEFAULT 0,
    TransactionCount     INTEGER DEFAULT 0,
    LastPackDate         TEXT,
    PreWeightModeWeight  INTEGER DEFAULT 0,
    WeightLimit          INTEGER DEFAULT 0,
    ExpiryDate           TEXT,
    CodGroupScale        INTEGER DEFAULT 0  -- ScaleFamily
);

CREATE TABLE Total_Hand (
    IdData             TEXT,
    CodDepartment      INTEGER DEFAULT 0,
    WghdSaleVL         REAL DEFAULT 0,
    WghdSaleWI         REAL DEFAULT 0,
    WghdCounterVL      REAL DEFAULT 0,
    WghdCounterWI      REAL DEFAULT 0,
    WghdPrepackVL      REAL DEFAULT 0,
    WghdPrepackWI      REAL DEFAULT 0,
    WghdReturnVL       REAL DEFAULT 0,
    WghdReturnWI       REAL DEFAULT 0,
    WghdTransCN        INTEGER DEFAULT 0,
    WghdReturnCN       INTEGER DEFAULT 0,
    PNoWghdSaleVL      REAL DEFAULT 0,
    PNoWghdSaleIT      REAL DEFAULT 0,
    PNoWghdCounterVL   REAL DEFAULT 0,
    PNoWghdCounterIT   REAL DEFAULT 0,
    PNoWghdPrepackVL   REAL DEFAULT 0,
    PNoWghdPrepackIT   REAL DEFAULT 0,
    PNoWghdReturnVL    REAL DEFAULT 0,
    PNoWghdReturnIT    REAL DEFAULT 0,
    PNoWghdTransCN     INTEGER DEFAULT 0,
    PNoWghdReturnCN    INTEGER DEFAULT 0,
    NNoWghdSaleVL      REAL DEFAULT 0,
    NNoWghdSaleIT      REAL DEFAULT 0,
    NNoWghdCounterVL   REAL DEFAULT 0,
    NNoWghdCounterIT   REAL DEFAULT 0,
    NNoWghdPrepackVL   REAL DEFAULT 0,
    NNoWghdPrepackIT   REAL DEFAULT 0,
    NNoWghdReturnVL    REAL DEFAULT 0,
    NNoWghdReturnIT    REAL DEFAULT 0,
    NNoWghdTransCN     INTEGER DEFAULT 0,
    NNoWghdReturnCN    INTEGER DEFAULT 0
);

-- Years of closings: every statement reaches the rows of the closings or the
-- days it works on through the stamp, never reading a table whole. The
-- products' key is the order the promotions of a closing are matched and a
-- range is exported in; the carcasses' that of their export.
CREATE INDEX Total_Grand_IdData ON Total_Grand (IdData);
CREATE INDEX Total_Plu_IdData ON Total_Plu (IdData, CodReparto, CodPlu);
CREATE INDEX Total_GruppoMerc_IdData ON Total_GruppoMerc (IdData);
CREATE INDEX Total_Macchina_IdData ON Total_Macchina (IdData);
CREATE INDEX Total_Operatore_IdData ON Total_Operatore (IdData);
CREATE INDEX Total_Orario_IdData ON Total_Orario (IdData);
CREATE INDEX Total_Reparto_IdData ON Total_Reparto (IdData);
CREATE INDEX Total_Carcassa_IdData ON Total_Carcassa (IdData, CarcassNumber);
CREATE INDEX Total_Hand_IdData ON Total_Hand (IdData);

-- The closing journal: where each closing stands, the one record the owed
-- clearing, its retry and the closing's messages read. A family owes the
-- clearing of its closings after its last one in state 3. A row is written with
-- the closing's totals, in its transaction, and moved on as its clearing
-- starts and ends. IdData is the closing's stamp as stored in the totals
-- ("yyyy-MM-dd hh:mm:ss"): unique over every family and program, so the rows
-- of the totals tables tell their family through it.
CREATE TABLE Total_Chiusura (
    IdData         TEXT NOT NULL PRIMARY KEY,
    CodGroupScale  INTEGER NOT NULL,          -- ScaleFamily
    Stato          INTEGER NOT NULL,          -- 1 stored, 2 clearing under way, 3 cleared, 4 clearing refused
    Parti          TEXT,                      -- the parts of the scales cleared ("totali;carcassa")
    InCorso        TEXT,                      -- the part whose clearing was started last and never answered
    AvvioAzzeramento TEXT                     -- when that part's clearing started (ISO, milliseconds)
);
-- A family's owed closings: those after (by rowid) its last one cleared.
CREATE INDEX Total_Chiusura_Famiglia ON Total_Chiusura (CodGroupScale);
CREATE INDEX Total_Chiusura_Stato ON Total_Chiusura (CodGroupScale, Stato);
-- Parti, InCorso and AvvioAzzeramento are kept for the rows of installations
-- that journalled clearings by part; each run of a clearing now has its own
-- rows below.

-- The driver runs of each closing's clearing, scale by scale: one row for
-- every scale a run reaches, written before the run starts and given its
-- outcome from the driver's answer for that run (its status names each scale
-- it cleared or that did not answer) as soon as the run ends, so that an
-- owed clearing knows which scales still hold which closing. IdData: the
-- closing whose clearing made the run (as in Total_Chiusura); Corsa: the
-- run's order within that clearing.
CREATE TABLE Total_Azzeramento (
    IdData    TEXT NOT NULL,
    Corsa     INTEGER NOT NULL,
    Parte     TEXT NOT NULL,     -- what the run clears, and so which totals: "totali" (KL and VELDRA sales
                                 -- and machine totals), "reparto 8" (T422 products of a department),
                                 -- "macchina 20" (a T422 machine), "carcassa" (carcass totals)
    Ordine    TEXT NOT NULL,     -- the run's command file ("Totalcom.090"), which the driver's answer names
    IdScale   INTEGER NOT NULL,  -- a scale the run reaches; 0 when the network listed none
    Esito     INTEGER NOT NULL,  -- 0 run started, no answer read yet; 1 cleared; 2 not cleared; 3 not known;
                                 -- 4 cleared, 5 not cleared as a person said; 6 not cleared as presumed
                                 -- (the scale read what was stored), which later readings check again
    Risposta  TEXT,              -- of Esito 4 and 5: the scales the person answered for in one question
                                 -- ("30,31"), each quoted with them; none: answered alone
    PRIMARY KEY (IdData, Corsa, IdScale)
);

-- The departments whose sales a family's scales may hold, which its closing
-- must read before it clears them: each closing notes every department one
-- of the family's networks links (and every one it read sales of beyond
-- them), so that once no network of the family links a department any more
-- the closing still knows that its scales may hold it, and that no reading
-- reaches it for sure. Stato: 1 the scales may hold its products and sales
-- (a product of it is on them as far as the products' archive tells); 2 a
-- person said they hold none of them any more, which stands until a network
-- of the family links it again or a reading reads sales of it; 0 neither,
-- the row kept for Carcassa alone. Carcassa: 1 when a closing of the family
-- read its carcass totals: they are asked for again, whatever its carcass
-- mode says now, until a reading of the family finds none of them.
CREATE TABLE Total_RepartoBilance (
    CodGroupScale  INTEGER NOT NULL,  -- ScaleFamily
    CodReparto     INTEGER NOT NULL,
    Stato          INTEGER NOT NULL DEFAULT 0,
    Carcassa       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (CodGroupScale, CodReparto)
);

-- What the scales still hold of owed closings whose clearing reached some of
-- the family's scales and not others. Most readings cannot be parted by
-- scale; when the scales have sold nothing since such a clearing, what they
-- are read to hold is exactly what is left of those closings, and it is kept
-- here, so that the retry of the clearing takes it off key by key while those
-- scales are not cleared, and nothing of it once a run clears them, whatever
-- was sold meanwhile. It is never a sale: no report, subtotal or export reads
-- these tables.
-- One row for every scale that holds it. IdData: the closing under whose
-- stamp it was read, the last of the owed closings it is left of (as in
-- Total_Chiusura); Parte: the part of the scales it lies on, as in
-- Total_Azzeramento. A newer one of the same part, in the same owed chain,
-- replaces it.
CREATE TABLE Total_Residuo (
    IdData   TEXT NOT NULL,
    Parte    TEXT NOT NULL,
    IdScale  INTEGER NOT NULL,
    PRIMARY KEY (IdData, Parte, IdScale)
);
-- Its rows, kind by kind, with the columns of the kind's permanent totals
-- (the promotion figures in the spare columns of the product rows, as there).
CREATE TABLE Total_Grand_Residuo AS SELECT * FROM Total_Grand WHERE 0;
CREATE TABLE Total_Plu_Residuo AS SELECT * FROM Total_Plu WHERE 0;
CREATE TABLE Total_GruppoMerc_Residuo AS SELECT * FROM Total_GruppoMerc WHERE 0;
CREATE TABLE Total_Operatore_Residuo AS SELECT * FROM Total_Operatore WHERE 0;
CREATE TABLE Total_Orario_Residuo AS SELECT * FROM Total_Orario WHERE 0;
CREATE TABLE Total_Reparto_Residuo AS SELECT * FROM Total_Reparto WHERE 0;
CREATE TABLE Total_Hand_Residuo AS SELECT * FROM Total_Hand WHERE 0;
CREATE TABLE Total_Carcassa_Residuo AS SELECT * FROM Total_Carcassa WHERE 0;
CREATE INDEX Total_Grand_Residuo_IdData ON Total_Grand_Residuo (IdData);
CREATE INDEX Total_Plu_Residuo_IdData ON Total_Plu_Residuo (IdData, CodReparto, CodPlu);
CREATE INDEX Total_GruppoMerc_Residuo_IdData ON Total_GruppoMerc_Residuo (IdData);
CREATE INDEX Total_Operatore_Residuo_IdData ON Total_Operatore_Residuo (IdData);
CREATE INDEX Total_Orario_Residuo_IdData ON Total_Orario_Residuo (IdData);
CREATE INDEX Total_Reparto_Residuo_IdData ON Total_Reparto_Residuo (IdData);
CREATE INDEX Total_Hand_Residuo_IdData ON Total_Hand_Residuo (IdData);
CREATE INDEX Total_Carcassa_Residuo_IdData ON Total_Carcassa_Residuo (IdData);

-- The closings stored apart: when a clearing reached some of a family's
-- scales and not the others and the scales sold since, what they held
-- together could not be parted into what was left of the owed closings
-- (stored with them) and the new sales. When the user chose to clear them
-- anyway, what they held was stored as a closing of its own, listed here:
-- its rows mix new sales with what was stored already, so the reports and
-- exports keep them out of the closings' figures and show them apart.
-- IdData: that closing (as in Total_Chiusura); Chiusure: the owed closings
-- whose sales it holds a part of ("dd/mm/yyyy hh:mm:ss", comma-separated);
-- Macchine: the scales that held that part, as the user was told.
CREATE TABLE Total_NonSeparabile (
    IdData    TEXT NOT NULL PRIMARY KEY,
    Chiusure  TEXT NOT NULL,
    Macchine  TEXT NOT NULL
);
