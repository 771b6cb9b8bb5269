Com-File\Totalcom.082 Rec-File\Total.082 APPEND
CSV LEADING CMDinHEADER 1 2
