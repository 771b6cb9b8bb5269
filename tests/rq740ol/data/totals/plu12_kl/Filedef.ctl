Com-File\Totalcom.012 Rec-File\Total.012 APPEND
CSV LEADING CMDinHEADER 1
