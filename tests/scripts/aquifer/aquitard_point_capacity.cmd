* done
