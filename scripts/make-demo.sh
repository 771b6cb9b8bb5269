#!/usr/bin/env bash
# make-demo.sh DIR: a demo installation of ulvo95 in DIR, ready to start at
# the login ("Amministratore", empty password, as delivered).
#
#   DIR/Ulvo95   the installation folder: programs, libraries, the help page
#                Help/index.html, the marker
#                "Ulvo95Ins.stp", the EAN-128 profile "Ean128Profile.ini",
#                Database/, Report/, Import/, and Rq740/ with the driver
#                environment files copied at a first start and the empty
#                network files a new store starts from
#   DIR/Rq740    the driver folder: the stand-in driver Vx_Relay (a scale
#                simulator) with Vx_Open and Vx_Close, "drivers.def", the
#                environment files, and "Network.ctl" and "Default.ctl"
#                rebuilt from the demo databases
#   DIR/config   the settings (XDG_CONFIG_HOME of the demo), so that the demo
#                never touches the user's own configuration; Scambo started
#                from DIR/Ulvo95 finds them there by itself, so that batch
#                lines run as the README writes them
#
# Builds first (in build/, or ULVO_BUILD_DIR); with ULVO_BIN_DIR it takes the
# programs already built there instead. Run again on an existing DIR, it
# refreshes the programs and keeps the databases and settings.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "Uso: $0 CARTELLA" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ULVO_BUILD_DIR:-$here/build}
mkdir -p "$1"
demo=$(cd "$1" && pwd)
inst=$demo/Ulvo95
driver=$demo/Rq740
config=$demo/config

if [ -n "${ULVO_BIN_DIR:-}" ]; then
  bin=$(cd "$ULVO_BIN_DIR" && pwd)
else
  echo "== Compilazione in $build"
  bash "$here/scripts/configure.sh" "$build"
  cmake --build "$build" --parallel --target ulvo95 scambo ulvopatch ulvo-mkdb ulvo-rebuildnet Vx_Relay Vx_Open Vx_Close \
    ulvo_help
  bin=$build/bin
fi

# A program and the project's own shared libraries it loads, beside it.
install_program() {
  local program=$1 dest=$2
  install -m 755 "$bin/$program" "$dest/$program"
  ldd "$bin/$program" | awk '{print $3}' | while read -r lib; do
    case "$lib" in
      "$bin"/*) install -m 644 "$lib" "$dest/" ;;
    esac
  done
}

echo "== Programmi in $inst e driver in $driver"
mkdir -p "$inst" "$driver"
install_program ulvo95 "$inst"
for p in scambo ulvopatch; do
  install_program "$p" "$inst"
done
for p in Vx_Relay Vx_Open Vx_Close; do
  install_program "$p" "$driver"
done
mkdir -p "$inst/Report" "$inst/Import" "$inst/Rq740" "$driver/Com-File" "$driver/Rec-File"
if [ -d "$here/reports" ]; then
  find "$here/reports" -maxdepth 1 -type f ! -name CMakeLists.txt -exec install -m 644 {} "$inst/Report/" \;
fi
# The profile of the EAN-128 converter, read by Scambo's scanner jobs from the
# installation folder; a profile the shop has since edited stays.
[ -f "$inst/Ean128Profile.ini" ] || install -m 644 "$here/resources/Ean128Profile.ini" "$inst/Ean128Profile.ini"
# The help that "? > Guida in linea..." opens, put beside the programs by
# the build (resources/help/).
mkdir -p "$inst/Help"
install -m 644 "$bin/Help/index.html" "$inst/Help/index.html"

# The driver's environment files: the installation keeps the copy that a
# first start puts into the driver folder.
env_files=(general.ctl syscfg.ctl validate.ctl input.tpl output.tpl filedef.ctl T422.LFL T422.REG COLLEZIONE.REG)
for f in "${env_files[@]}"; do
  if [ ! -f "$inst/Rq740/$f" ]; then
    printf '; Ambiente del driver Rq740 (installazione dimostrativa): %s\r\n' "$f" > "$inst/Rq740/$f"
  fi
  [ -f "$driver/$f" ] || cp "$inst/Rq740/$f" "$driver/$f"
done
# What a new store starts from ("Nuovo esercente" in multi-store mode): its
# database is the empty one, so its network description and department
# defaults are those of an empty network.
for f in Network.ctl Default.ctl; do
  [ -f "$inst/Rq740/$f" ] || : > "$inst/Rq740/$f"
done
if [ ! -f "$driver/drivers.def" ]; then
  printf '%s\r\n' \
    '# Modelli di bilancia gestiti dal driver' \
    '# nome          driver   descrizione' \
    'NRX314          NRX314   Bilancia KL' \
    'KL-C            NRX314   Bilancia KL con tastiera C' \
    'NRT422          NRT422   Confezionatrice T422' \
    'VEL             VEL      Bilancia SERIE R' \
    'VEL-R2          VEL      Bilancia SERIE R, seconda serie' > "$driver/drivers.def"
fi

db=$inst/Database
if [ ! -f "$db/ScaleApp.mdb" ]; then
  echo "== Database in $db"
  "$bin/ulvo-mkdb" "$db"
  # The demo store: one department per scale family, each served by a
  # network of simulated scales, with a few products.
  sqlite3 "$db/Scale.mdb" <<'SQL'
BEGIN;
UPDATE Opzioni SET NEGOZIO = 'Negozio dimostrativo', CODNEGOZIO = '001',
       DesNegozio = '001 - Negozio dimostrativo', CITTA = 'Bologna', PROV = 'BO';
-- Sectors and departments as their editors store them: marked and dated by
-- the save.
INSERT INTO Settore (CodSettore, DesSettore, fEdit, LastEdit) VALUES
    (1, 'Freschi', 1, strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')),
    (2, 'Confezionati', 1, strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'));
INSERT INTO Reparto (CodReparto, DesReparto, CodSettore, CodMesPub, TALON) VALUES
    (1, 'Macelleria', 1, 0, 0),
    (2, 'Confezionati', 2, 0, 0),
    (3, 'Salumeria', 1, 0, 0),
    (4, 'Ortofrutta', 1, 0, 0);
INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale, "Transaction", DataSecurity,
                  TypeRete, IPAdd, IDPort, NODE_ID, fEdit) VALUES
    (1, 'Banco macelleria', 0, 1, 0, 0, 'TCP', '127.0.0.1', '3001', '1', 0),
    (2, 'Confezionatrice', 1, 2, 0, 0, 'TCP', '127.0.0.1', '3002', '2', 0),
    (3, 'Banco salumeria', 2, 3, 0, 0, 'TCP', '127.0.0.1', '3003', '3', 0),
    (4, 'Banco ortofrutta', 3, 4, 0, 0, 'TCP', '127.0.0.1', '3004', '4', 0);
INSERT INTO "Rete-Scale" (IdScale, IdHostRete, IdSlave, "master-slave", DesScale, IdReparto_Scale, fReparto) VALUES
    (1, 1, 0, 0, 'KL 1', 1, 1),
    (2, 1, 1, 1, 'KL 2', 1, 1),
    (3, 2, 0, 0, 'T422 1', 1, 1),
    (4, 3, 0, 0, 'Serie R 1', 1, 1),
    (5, 3, 1, 1, 'Serie R 2', 1, 1),
    (6, 4, 0, 0, 'ZT 1', 1, 1);
INSERT INTO "Rete-Reparto" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (1, 1, 1), (2, 2, 1), (3, 3, 1), (4, 4, 1);
-- The common products (department 0) linked to the KL and the SERIE R
-- networks, so that "Aggiornamento prodotti" and Scambo's import with /S SI
-- send them (as department 900, to every KL and SERIE R scale) and the
-- scales sell them beside their own department's products.
INSERT INTO "Rete-Reparto" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (0, 1, 0), (0, 3, 0);
-- EAN '0': no barcode of its own, as the T422 editor stores it (the other
-- families' editors below).
INSERT INTO Plu (CodReparto, CodPlu, DesPlu, DesPlushort, PzUnita, EAN, fAttivo, fEdit) VALUES
    (1, 1, 'Bistecca di manzo', 'Bistecca', 24.90, '0', 0, 1),
    (1, 2, 'Macinato scelto', 'Macinato', 12.50, '0', 0, 1),
    (1, 3, 'Petto di pollo', 'Pollo', 9.80, '0', 0, 1),
    (2, 1, 'Lasagne alla bolognese', 'Lasagne', 14.00, '0', 0, 1),
    (2, 2, 'Tortellini', 'Tortellini', 22.00, '0', 0, 1),
    (3, 1, 'Prosciutto crudo', 'Crudo', 29.90, '0', 0, 1),
    (3, 2, 'Mortadella', 'Mortadella', 13.90, '0', 0, 1),
    (3, 3, 'Parmigiano Reggiano', 'Parmigiano', 21.50, '0', 0, 1),
    (4, 1, 'Mele golden', 'Mele', 2.20, '0', 0, 1),
    (4, 2, 'Pomodori ramati', 'Pomodori', 3.10, '0', 0, 1),
    -- Common products (department 0): sent to every KL and SERIE R scale,
    -- product 1 beside each department's own product 1.
    (0, 1, 'Borsa della spesa', 'Borsa', 0.20, '0', 0, 1),
    (0, 2, 'Pane comune', 'Pane', 3.50, '0', 0, 1);
-- The KL, SERIE R and ZT products as their editor stores a new product left
-- as it starts but for its text and price: its code as the article, quantity
-- 1, no packing or expiry date, the promotion message only in a promotion,
-- active until 01/01/2100, and no barcode of its own: the EAN box's "0",
-- padded to 13 digits where the family's editor pads it.
UPDATE Plu SET CodArticolo = CAST(CodPlu AS TEXT), Quantita = 1, TipoData1 = 3, TipoData2 = 3, fMsgPromo = 1,
       DataAttivoA = '2100-01-01',
       EAN = CASE WHEN CodReparto = 3 THEN '0' ELSE '0000000000000' END
 WHERE CodReparto IN (0, 1, 3, 4);
-- Each product in its department's sector, as the product editors store it.
UPDATE Plu SET CodSettore = (SELECT r.CodSettore FROM Reparto r WHERE r.CodReparto = Plu.CodReparto)
 WHERE EXISTS (SELECT 1 FROM Reparto r WHERE r.CodReparto = Plu.CodReparto);
-- The first text line as the editors keep it: rich text, here bold 12 points.
UPDATE Plu SET DesPluRTF1 = '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard\f0\fs24\b ' || DesPlu || '\par}';
-- The summary as the editors store it with the line: its first 30 characters.
UPDATE Plu SET DesPlushort = substr(DesPlu, 1, 30);
-- The scale text as the product editors compose it from that line (ESC is
-- char(27)): KL and SERIE R get the left-alignment and product-mark codes
-- before the bold text; ZT gets each of its two lines wrapped and ended by
-- "|", each followed by the row separator (the second line empty: " |").
UPDATE Plu SET DesPlu = char(27) || '<L>' || char(27) || '<V>' || DesPlu WHERE CodReparto IN (0, 1, 3);
UPDATE Plu SET DesPlu = DesPlu || '|' || char(27) || '<R> |' || char(27) || '<R>' WHERE CodReparto = 4;
-- The products of the T422 department as its editor keeps them: the text of
-- four boxes wrapped into cells, the label and printing values a new product
-- starts with.
UPDATE Plu SET DesPlu = DesPlu || '|' || char(27) || '<R> |' || char(27) || '<R> |' || char(27) || '<R> |'
                        || char(27) || '<R>',
       FlagNumber = '0', EtichVal = 1, EtichVal_sub = 0, PrintLabPrg = 1, PrintLabPos = 47,
       PrintPlungerFor = 75, TipoData1 = 3, TipoData2 = 3, DataAttivoA = '2100-01-01'
 WHERE CodReparto = 2;
-- A few rows in the store tables, so that the archive lists show something.
INSERT INTO Iva (CodIva, ValoreIva, fEdit) VALUES (1, 4, 1), (2, 10, 1), (3, 22, 1), (4, 5, 1);
INSERT INTO Sconto (CodSconto, ValoreSconto, fEdit) VALUES (1, 5, 1), (2, 10, 1), (3, 15, 1);
INSERT INTO Tara (CodTara, ValoreTara, fEdit) VALUES (1, 5, 1), (2, 12, 1), (3, 1500, 1);
INSERT INTO PesoFisso (CodPesoFisso, ValPesoFisso, fEdit) VALUES (1, 500, 1), (2, 1000, 1), (3, 250, 1);
INSERT INTO GruppoMerc (CodGruppoMerc, DesGruppoMerc, HALO, fEdit) VALUES (1, 'Carni', 0, 1), (2, 'Salumi e formaggi', 0, 1),
    (3, 'Ortofrutta', 150, 1), (4, 'Pasta fresca', 1234.56, 1);
INSERT INTO Cliente (CodCliente, DesCliente, fEdit) VALUES (1, 'Ristorante Da Gino', 1), (2, 'Bar Centrale', 1), (3, 'Mensa aziendale', 1);
-- The lasagne of the T422 department: a price of its own for the restaurant,
-- and a weight table of two ranges, each a sub-product with its own label.
INSERT INTO Plu (CodSettore, CodReparto, CodPlu, CodCustomer, DesPlu, DesPlushort, DesPluRTF1, PzUnita, EAN,
                 FlagNumber, EtichVal, EtichVal_sub, PrintLabPrg, PrintLabPos, PrintPlungerFor, TipoData1, TipoData2,
                 DataAttivoA, fEdit)
SELECT CodSettore, CodReparto, CodPlu, 1, DesPlu, DesPlushort, DesPluRTF1, 12.60, EAN, FlagNumber, EtichVal, EtichVal_sub,
       PrintLabPrg, PrintLabPos, PrintPlungerFor, TipoData1, TipoData2, DataAttivoA, 1
  FROM Plu WHERE CodReparto = 2 AND CodPlu = 1 AND CodCustomer = 0;
INSERT INTO Plu (CodSettore, CodReparto, CodPlu, CodCustomer, fSubPlu, DesPlu, DesPlushort, DesPluRTF1, EtichVal,
                 EtichVal_sub, fEdit) VALUES
    (2, 2, 900000, 0, 1, 'Porzione piccola|' || char(27) || '<R>', 'Porzione piccola',
     '{\rtf1\ansi\deff0{\fonttbl{\f0 Courier New;}}\pard\f0\fs28 Porzione piccola\par}', 2, 0, 1),
    (2, 2, 900001, 0, 1, 'Porzione famiglia|' || char(27) || '<R>', 'Porzione famiglia',
     '{\rtf1\ansi\deff0{\fonttbl{\f0 Courier New;}}\pard\f0\fs28 Porzione famiglia\par}', 3, 0, 1);
INSERT INTO TabPeso (CodTabPeso, Progr, CodReparto, CodPlu, CodCustomer, da, a) VALUES
    (1, 1, 2, 900000, 0, 0, 500),
    (1, 2, 2, 900001, 0, 501, 1500);
UPDATE Plu SET CodTabPeso = 1 WHERE CodReparto = 2 AND CodPlu = 1 AND CodCustomer = 0;
INSERT INTO MesPubblicita (CodMesPub, DesMesPub, fEdit) VALUES (1, 'Offerta del giorno', 1),
    (2, 'Pane fresco ogni mattina', 1), (3, 'Il giovedi'' pesce fresco al banco', 1);
-- Each product in the merchandise group of its counter.
UPDATE Plu SET CodGruppo = CASE CodReparto WHEN 1 THEN 1 WHEN 2 THEN 4 WHEN 3 THEN 2 WHEN 4 THEN 3 ELSE 0 END
 WHERE fSubPlu = 0;
-- Mode in Stato (1 training), connection in Istruzione (1 connected).
INSERT INTO Operatore (CodOperatore, NomeOperatore, CodSettore, Stato, Istruzione, SecurityLev, PIN, fEdit) VALUES
    (1, 'Mario', 1, 0, 1, 5, '1234', 1),
    (2, 'Giulia', 2, 0, 1, 2, '', 1),
    (3, 'Luca', 1, 1, 0, 0, NULL, 1);
-- Barcode formats: 0 the receipt's, 1 to 3 for labels (A article, P amount,
-- W weight, C check digit).
INSERT INTO BarCode (CodBarCode, DesBarCode, TipoBarCode, ValBarCode, TipoStampa, fEdit) VALUES
    (0, 'Totale scontrino', 1, '2NNNNNPPPPPPC', 0, 1),
    (1, 'Importo', 0, '2AAAAAPPPPPPC', 0, 1),
    (2, 'Peso', 0, '2AAAAAWWWWWWC', 0, 1),
    (3, 'Importo corto', 3, '2AAPPPPC', 0, 1);
-- Non-Preset bovine traceability at the butcher's (KL) and delicatessen
-- (VELDRA) counters, with a few texts of each kind.
UPDATE Reparto SET fCarcassa = 1 WHERE CodReparto IN (1, 3);
INSERT INTO CarcassaMsg (TipoCarcassa, CodMsgCarcassa, DesMsgCarcassa) VALUES
    (1, 1, 'ITALIA'), (1, 2, 'FRANCIA'),
    (2, 1, 'LAB. SEZIONAMENTO IT 123 S'),
    (3, 1, 'MACELLO IT 456 M'),
    (7, 1, 'VITELLONE'), (7, 2, 'SCOTTONA'),
    (8, 1, 'CHIANINA'), (8, 2, 'PIEMONTESE'),
    (9, 1, 'MASCHIO'), (9, 2, 'FEMMINA');
-- Preset bovine traceability at the delicatessen (VELDRA, which leaves the
-- Non-Preset texts to the butcher's) and the packing machine (T422): the
-- model, the dynamic lists of lines 1 and 3 and two Preset carcasses, one
-- with fonts, entries and both limits (weights in grams, dates dd/mm/yyyy).
UPDATE Reparto SET fCarcassa = 0, fCarcassaOnLine = 1 WHERE CodReparto IN (2, 3);
-- Whatever its carcass mode, each department as the department editor
-- stores it: the carcass totals cleared at every closing, receipt and
-- counter unticked, shelf life 30, none of the twelve defaults in force
-- (flag 0, code empty), marked and dated by the save.
UPDATE Reparto SET fCarcassaReceipt = 0, fCarcassaCounter = 0, fCarcassaClearTot = 1, CarcassaShelfLife = 30,
       fFormEtich = 0, CodFormEtich = '', fCliche = 0, CodCliche = '', fSecMes = 0, CodSecMes = '',
       fMesPromo = 0, CodMesPromo = '', fTabIva1 = 0, CodTabIva1 = '', fTabIva2 = 0, CodTabIva2 = '',
       fTabBarCode = 0, CodTabBarCode = '', fTabTara = 0, CodTabTara = '', fTipoData1 = 0, CodTipoData1 = '',
       fDurata1 = 0, CodDurata1 = '', fTipoData2 = 0, CodTipoData2 = '', fDurata2 = 0, CodDurata2 = '',
       fEdit = 1, LastEdit = strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')
 WHERE CodReparto <> 0;
INSERT INTO CarcassaOnLine (Id, LineaTesto1, LineaTesto2, LineaTesto3, LineaTesto4) VALUES
    (999999, 'NATO IN', 'ALLEVATO IN', 'MACELLATO IN', 'SEZIONATO IN');
INSERT INTO CarcassaOnLineTab (NumRiga, CodTesto, DesTesto) VALUES
    (1, 1, ' ITALIA'), (1, 2, ' FRANCIA'), (1, 3, ' IRLANDA'),
    (3, 1, ' ITALIA (IT 456 M)'), (3, 2, ' FRANCIA (FR 789 M)');
INSERT INTO CarcassaOnLine (Id, NumCarcassa, LineaTesto1, LineaTesto2, LineaTesto3, LineaTesto4,
                            FontLineaTesto1, FontLineaTesto2, FontLineaTesto3, FontLineaTesto4,
                            CodTestoLinea1, CodTestoLinea3, APeso, PesoLimite, APeriodo, DataMacellazione) VALUES
    (1, 'IT001', 'NATO IN', 'ALLEVATO IN ITALIA', 'MACELLATO IN', 'SEZIONATO IN ITALIA',
     'B', ' ', 'A', ' ', 1, 1, 1, 350000, 1, '05/03/2026'),
    (2, 'FR014', 'NATO IN', 'ALLEVATO IN FRANCIA', 'MACELLATO IN', 'SEZIONATO IN ITALIA',
     ' ', ' ', ' ', ' ', 2, 2, 0, 0, 0, '31/12/2010');
-- Receipt texts: a centred three-line header and a left-aligned trailer,
-- each as scale text (ESC codes), RTF and plain text.
INSERT INTO Scontrino (CLICHE, ClicheRTF, ClicheText, CODA, CodaRTF, CodaText) VALUES
    (char(27) || '<C>' || char(27) || '<FA>Negozio dimostrativo' || char(27) || '<C>Via Roma 1' || char(27)
         || '<C>Tel. 0123 456789',
     '{\rtf1\ansi\deff0{\fonttbl{\f0 Courier New;}}\pard\qc\f0\fs24 Negozio dimostrativo\par Via Roma 1\par Tel. 0123 456789}',
     'Negozio dimostrativo' || char(13) || char(10) || 'Via Roma 1' || char(13) || char(10) || 'Tel. 0123 456789',
     char(27) || '<L>' || char(27) || '<FA>Grazie e arrivederci',
     '{\rtf1\ansi\deff0{\fonttbl{\f0 Courier New;}}\pard\ql\f0\fs24 Grazie e arrivederci}',
     'Grazie e arrivederci');
-- A promotional period, Monday to Friday, with a centred two-line text, and
-- a label message that shows the saving (%%S).
INSERT INTO TabTimePeriod (IdTimePeriod, DesTimePeriod, DesTimePeriodSend, DesTimePeriodRTF, StartTimePeriod,
                           EndTimePeriod, LUN, MAR, MER, GIO, VEN, SAB, DOM) VALUES
    (1, 'Offerte della', char(27) || '<C>' || char(27) || '<FA>Offerte della' || char(27) || '<C>settimana',
     '{\rtf1\ansi\deff0{\fonttbl{\f0 Courier New;}}\pard\qc\f0\fs24 Offerte della\par settimana}',
     '2026-12-01 08:00:00', '2027-01-06 20:00:00', 1, 1, 1, 1, 1, 0, 0);
INSERT INTO MesEtichetta (CodGroupScale, CodMesEtichetta, DesMesEtichetta, DesMesEtichettaSend, DesMesEtichettaRTF,
                          fEdit) VALUES
    (0, 1, 'Risparmi %%S', char(27) || '<L>' || char(27) || '<FA>Risparmi %%S',
     '{\rtf1\ansi\deff0{\fonttbl{\f0 Courier New;}}\pard\ql\f0\fs24 Risparmi %%S}', 1);
COMMIT;
SQL
fi

# The product import configuration "DEMO" of the KL family, and a file for
# it: scambo /C DEMO /T KL /F Import/prodotti.txt /S SI /L SI
# Department 1-4, code 5-10, price in cents 11-18, EAN 19-31, first text
# line 32-61 (font A), promotion type 62, state 63.
sqlite3 "$db/Scale.mdb" <<'SQL'
INSERT OR IGNORE INTO TabImportPlu (CodImportPlu, TipoConf, TipoTot, DesFieldPluDb, Start, Len, TypeField,
                                    ValDefault, TypeTable, Font, NoRow, NoRepImport, FormatData) VALUES
    ('DEMO', 'KL', 0, 'CodReparto', 1, 4, 'int', '', 'PLU', '', 0, '', 0),
    ('DEMO', 'KL', 0, 'CodPlu', 5, 6, 'int', '', 'PLU', '', 0, '', 0),
    ('DEMO', 'KL', 0, 'PzUnita', 11, 8, 'crcy', '', 'PLU', '', 0, '', 0),
    ('DEMO', 'KL', 0, 'EAN', 19, 13, 'text', '', 'PLU', '', 0, '', 0),
    ('DEMO', 'KL', 0, 'DesPluRTF1', 32, 30, 'rtf', '', 'PLU', 'A', 0, '', 0),
    ('DEMO', 'KL', 0, 'TipoPromo', 62, 1, 'int', '', 'PLU', '', 0, '', 0),
    ('DEMO', 'KL', 0, 'fAttivo', 63, 1, 'int', '', 'PLU', '', 0, '', 0);
SQL
# The totals export configuration "DEMO" of the KL family and of the SERIE R
# family ("R"): after a closing,
# scambo /A ESPORTA_TOTALI /T KL /C DEMO /F totali.txt /L SI
# Department 1-4, code 5-10, text 11-40, closing day 41-50, value 51-62
# (two decimals after ","), weight or pieces 63-71, sales 72-77, record
# number 78-83.
for family in KL R; do
  sqlite3 "$db/Scale.mdb" <<SQL
INSERT INTO TabExportPlu (CodExportPlu, TipoConf, TipoTot, DesFieldPluDb, CodFieldPlu, Start, Len, TypeField,
                          ValDefault, Fr_Data, fr_decim, Fr_CifreDec, Fr_NoRep)
SELECT 'DEMO', '$family', 0, f.column1, f.column2, f.column3, f.column4, f.column5, '', 'dd/mm/yyyy', ',', 2, ''
FROM (VALUES ('CodReparto', 1, 1, 4, 'int'), ('CodPlu', 2, 5, 6, 'int'), ('DesPlu', 3, 11, 30, 'text'),
             ('IdData', 4, 41, 10, 'data'), ('SalesValue', 5, 51, 12, 'float'), ('SalesWI', 6, 63, 9, 'int'),
             ('TransactionCount', 7, 72, 6, 'int'), ('', 8, 78, 6, 'nrec')) AS f
WHERE NOT EXISTS (SELECT 1 FROM TabExportPlu WHERE CodExportPlu = 'DEMO' AND TipoConf = '$family' AND TipoTot = 0);
SQL
done
if [ ! -f "$inst/Import/prodotti.txt" ]; then
  printf '%s\r\n' \
    '0001000010000018902000000000010Fiorentina                    00' \
    '0001000011000009500000000000011Salsiccia fresca              00' \
    '0001000012000016800000000000012Arrosto di vitello            00' > "$inst/Import/prodotti.txt"
fi
# The same layout with values the scales cannot take: the good line is
# imported, the others are refused and listed with their reasons in
# "prodotti_errati.txt Errori.txt" (exit 22).
if [ ! -f "$inst/Import/prodotti_errati.txt" ]; then
  line() { printf '%-4s%-6s%-8s%-13s%-30s%s%s\r\n' "$@"; }
  {
    line 0001 000013 00001250 0000000000013 'Lonza' 0 0
    line 0001 000014 -0001890 0000000000014 'Prezzo negativo' 0 0
    line 0001 000015 00000990 0000000000015 'Stato sconosciuto' 0 7
    line A001 000016 00000990 0000000000016 'Reparto con lettera' 0 0
  } > "$inst/Import/prodotti_errati.txt"
fi

# A label format at 0 degrees that prints label message 1, and a label definition file of a 90 degrees
# label for the label format editor's "&Importa...".
sqlite3 "$db/Scale.mdb" <<'SQL'
INSERT OR IGNORE INTO Etichetta (CodEtichetta, DesEtichetta, CodType, fPreProg, CodMsg1, CodMsg2, CodMsg3,
                                 TestoProdotto1, Prezzo, Peso, Importo, BarCode, Messaggio1) VALUES
    (10, 'Peso e prezzo', 0, 0, 1, 0, 0, '005055038030B', '030055026020C', '005025026020C', '030055018010F',
     '005055008000D', '005015050008A');
SQL
[ -f "$inst/Import/etichetta90.lbl" ] || install -m 644 "$here/tests/ulvo95/labels/data/label90.lbl" "$inst/Import/etichetta90.lbl"

# As a first start makes an installation: the models of "drivers.def" merged
# into the databases (so the network editor offers KL-C and VEL-R2); then the
# driver's network description and department defaults, from the databases,
# as the network editors rebuild them when they close.
if [ ! -f "$driver/Network.ctl" ]; then
  echo "== Descrizione della rete in $driver"
  "$bin/ulvo-rebuildnet" "$db" "$driver"
fi

ini=$config/Ulvo95/Ulvo95.ini
if [ ! -f "$ini" ]; then
  echo "== Impostazioni in $ini"
  mkdir -p "$config/Ulvo95"
  # Values quoted, so that blanks and commas in the folder stay one text.
  q() { printf '"%s"' "$(printf '%s' "$1" | sed 's/\\/\\\\/g; s/"/\\"/g')"; }
  {
    echo "[Environment]"
    echo "Ulvo95D=$(q "$inst")"
    echo "DBApp=$(q "$db/ScaleApp.mdb")"
    echo "DBDati=$(q "$db/Scale.mdb")"
    echo "DBMng=$(q "$db/ScaleMng.mdb")"
    echo "Rq740DriverD=$(q "$driver")"
    echo "ReportD=$(q "$inst/Report")"
    echo "ImportD=$(q "$inst/Import")"
    echo
    echo "[Profile]"
    echo "LastLogin=Amministratore"
  } > "$ini"
fi
[ -f "$inst/Ulvo95Ins.stp" ] || printf 'INSTALLED\r\n' > "$inst/Ulvo95Ins.stp"

# A patch kit beside the installation, as a kit is laid out: its release name
# and one file for the driver folders. Installed from its own folder with
# ulvopatch (see the README).
if [ ! -d "$demo/Kit" ]; then
  mkdir -p "$demo/Kit/Patch"
  printf 'Demo SP 1\r\n' > "$demo/Kit/Release.stp"
  printf 'Aggiornamento dimostrativo del driver.\r\n' > "$demo/Kit/Patch/Leggimi.txt"
fi

echo "Installazione dimostrativa pronta in $demo"
echo "Avvio: XDG_CONFIG_HOME=\"$config\" \"$inst/ulvo95\"   (utente Amministratore, password vuota)"
echo "Scambo: cd \"$inst\" && ./scambo --help"
