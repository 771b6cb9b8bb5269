-- Work tables of the totals, local to the application database; the data
-- database is attached as "dati" while they are created.
--
-- Received totals: each reading empties its table and inserts its rows by
-- position, so the column order is binding. IdData is the reading's stamp.
-- The closing appends them to the permanent totals of their kind, whose
-- columns they have, in the same order.
-- The product totals are the volume of a closing: their received table is
-- declared as dati.Total_Plu is, defaults included, so that the append
-- copies each row as it is stored instead of taking it apart and back.
CREATE TABLE Total_Plu_Sub (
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
CREATE TABLE Total_GruppoMerc_Sub AS SELECT * FROM dati.Total_GruppoMerc WHERE 0;
CREATE TABLE Total_Macchina_Sub AS SELECT * FROM dati.Total_Macchina WHERE 0;
CREATE TABLE Total_Operatore_Sub AS SELECT * FROM dati.Total_Operatore WHERE 0;
CREATE TABLE Total_Orario_Sub AS SELECT * FROM dati.Total_Orario WHERE 0;
-- Machine-department totals.
CREATE TABLE Total_Reparto_Sub AS SELECT * FROM dati.Total_Reparto WHERE 0;
CREATE TABLE Total_Hand_Sub AS SELECT * FROM dati.Total_Hand WHERE 0;
-- The VAT rates of a closing are written into the permanent grand totals
-- only, and a carcass reading carries no family.
CREATE TABLE Total_Grand_Sub AS
    SELECT IdData, SalesValue, ReceiptCount, ReceiptDiscountValue, VoidValue, VoidCount, NoSaleCount,
           CounterValue, PrePackValue, ManualPluDiscount, TransactionCount, ReturnValue, ReturnCount, TaxValue,
           Tax0, Tax1, Tax2, Tax3, Tax4, Tax5, Tax6, Tax7, Tax8, Tax9,
           SalesValue0, SalesValue1, SalesValue2, SalesValue3, SalesValue4,
           SalesValue5, SalesValue6, SalesValue7, SalesValue8, SalesValue9
    FROM dati.Total_Grand WHERE 0;
CREATE TABLE Total_Carcassa_Sub AS
    SELECT IdData, CarcassNumber, TotalValue, TotalWeight, TotalItem, TransactionCount, LastPackDate,
           PreWeightModeWeight, WeightLimit, ExpiryDate
    FROM dati.Total_Carcassa WHERE 0;

CREATE TABLE Total_Plu_Promo_Sub (
    IdData            TEXT,
    CodDepartment     INTEGER DEFAULT 0,
    CodPlu            INTEGER DEFAULT 0,
    Spare             INTEGER DEFAULT 0,
    PromoVL           REAL DEFAULT 0,
    PromoReductionVL  REAL DEFAULT 0,
    PromoWI           REAL DEFAULT 0,
    PromoIT           REAL DEFAULT 0
);

-- The promotion totals of one reading grouped by department and product.
CREATE TABLE Total_Plu_Promo_Sub_Group AS
    SELECT IdData, CodDepartment, CodPlu, PromoVL, PromoReductionVL, PromoWI, PromoIT
    FROM Total_Plu_Promo_Sub WHERE 0;

-- Subtotal work tables: the live subtotal reports append the received rows of
-- every family read, so they carry the received columns. One reading stamps
-- every family alike, so the tables that more than one family fills keep the
-- family of each row: the common products of department 0, an operator or a
-- group are sold on the scales of several families. CodGroupScale is a
-- ScaleFamily.
CREATE TABLE Total_Plu_Tmp AS SELECT * FROM Total_Plu_Sub WHERE 0;
ALTER TABLE Total_Plu_Tmp ADD COLUMN CodGroupScale INTEGER DEFAULT 0;
CREATE TABLE Total_Reparto_Tmp AS SELECT * FROM Total_Reparto_Sub WHERE 0;
ALTER TABLE Total_Reparto_Tmp ADD COLUMN CodGroupScale INTEGER DEFAULT 0;
CREATE TABLE Total_Orario_Tmp AS SELECT * FROM Total_Orario_Sub WHERE 0;
CREATE TABLE Total_Operatore_Tmp AS SELECT * FROM Total_Operatore_Sub WHERE 0;
ALTER TABLE Total_Operatore_Tmp ADD COLUMN CodGroupScale INTEGER DEFAULT 0;
CREATE TABLE Total_GruppoMerc_Tmp AS SELECT * FROM Total_GruppoMerc_Sub WHERE 0;
ALTER TABLE Total_GruppoMerc_Tmp ADD COLUMN CodGroupScale INTEGER DEFAULT 0;
CREATE TABLE Total_Macchina_Tmp AS SELECT * FROM Total_Macchina_Sub WHERE 0;
CREATE TABLE Total_Hand_Tmp AS SELECT * FROM Total_Hand_Sub WHERE 0;
-- The carcass subtotals are appended family by family, like the permanent
-- carcass totals, and keep the family.
CREATE TABLE Total_Carcassa_Tmp AS SELECT * FROM dati.Total_Carcassa WHERE 0;

-- What the manual-operation report prints: the totals of a date range or
-- the live subtotals.
CREATE TABLE Total_Hand_Rpt AS SELECT * FROM dati.Total_Hand WHERE 0;
