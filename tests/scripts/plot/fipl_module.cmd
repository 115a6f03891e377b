fipl
reco on
p.plt
reco off
reco
xyz
retu
stop
