# cmake -DIN=... -DOUT=... -P CrLf.cmake: a text file with Windows' line ends, CR LF.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
