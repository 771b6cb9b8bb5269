Com-File\Totalcom.112 Rec-File\Total.112 APPEND
CSV LEADING CMDinHEADER 1
