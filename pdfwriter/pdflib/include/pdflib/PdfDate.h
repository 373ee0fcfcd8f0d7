// PdfDate: the date record of the document information (CreationDate, ModDate), passed by value.
#pragma once

struct PdfDate {
  int year = 0;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minutes = 0;
  int seconds = 0;
  char zone = '-';  // '+' or '-' for local time ahead of or behind universal time, 'Z' for universal time
  int zoneHours = 0;
  int zoneMinutes = 0;
};
