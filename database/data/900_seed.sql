-- Rows delivered with the data database (and with the empty store database
-- made from it). The administrator is added by the creating program, which
-- stores the hash of the password.

-- A store that keeps its prices in euro; the lire rate is the legal one.
INSERT INTO Opzioni (NEGOZIO, INDIRIZZO, CAP, CITTA, PROV, CODNEGOZIO, DesNegozio,
                     ValutaRif, ValEuro, PriceFormat, PriceFormat_Sec,
                     AltChiusuraTot, bHideButton, bLastTotalDay, bCheckPromo, bCollScon)
VALUES ('', '', '', '', '', '', '', 1, 1936.27, '###,###,##0.00', '###,###,##0', 0, 0, 0, 0, 0);

-- The "none" rows that products, departments and operators refer to by default.
INSERT INTO Settore (CodSettore, DesSettore, fEdit) VALUES (0, '', 0);
INSERT INTO MesPubblicita (CodMesPub, DesMesPub, fEdit) VALUES (0, '', 0);
INSERT INTO Reparto (CodReparto, DesReparto, CodSettore, CodMesPub, TALON) VALUES (0, 'Prodotti comuni', 0, 0, 0);
INSERT INTO Iva (CodIva, ValoreIva, fEdit) VALUES (0, 0, 0);
INSERT INTO Sconto (CodSconto, ValoreSconto, fEdit) VALUES (0, 0, 0);
INSERT INTO Tara (CodTara, ValoreTara, fEdit) VALUES (0, 0, 0);
INSERT INTO PesoFisso (CodPesoFisso, ValPesoFisso, fEdit) VALUES (0, 0, 0);
INSERT INTO GruppoMerc (CodGruppoMerc, DesGruppoMerc, HALO, fEdit) VALUES (0, '', 0, 0);
INSERT INTO Cliente (CodCliente, DesCliente, fEdit) VALUES (0, '', 0);
INSERT INTO Operatore (CodOperatore, NomeOperatore, CodSettore, Stato, Istruzione, fEdit)
VALUES (0, '', 0, 0, 0, 0);
INSERT INTO TabTimePeriod (IdTimePeriod, DesTimePeriod) VALUES (0, '');

-- The scales' pre-programmed label formats: 0 to 9 at 0 degrees, 20 to 29 at
-- 90 and 40 to 49 at 180. They are never edited or sent.
INSERT INTO Etichetta (CodEtichetta, DesEtichetta, CodType, fPreProg) VALUES (0, 'Predefinita', 0, 1);
WITH RECURSIVE Code(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM Code WHERE n < 49)
INSERT INTO Etichetta (CodEtichetta, DesEtichetta, CodType, fPreProg)
SELECT n, '(Nessuno)' || n, CASE WHEN n < 10 THEN 0 WHEN n < 30 THEN 90 ELSE 180 END, 1
FROM Code WHERE n < 10 OR n BETWEEN 20 AND 29 OR n BETWEEN 40 AND 49;

-- The carcass label format is edited in place, never added.
INSERT INTO CarcassaFrm (FORMATO, FormatoRTF, FormatoText, BARCODE, BarcodeRTF, BarcodeText,
                         BARCODE2, Barcode2RTF, Barcode2Text)
VALUES ('', '', '', '', '', '', '', '', '');

-- The flag fields delivered: the product state for products, the carcass
-- number for carcasses. Their values stand for themselves until the shop
-- adds its customer's codes; every field listed needs at least one row.
INSERT INTO TabImportPluTrascFlag (DesFieldPluDb, ValFlagUlvo, DesValFlag, ValFlagUte, TipoTot, DesFieldPluTx) VALUES
    ('fAttivo', 0, 'Non attivo', '0', 0, 'Prodotto attivo'),
    ('fAttivo', 1, 'Attivo', '1', 0, 'Prodotto attivo'),
    ('Id', 1, 'Carcassa 1', '1', 1, 'Numero carcassa');
